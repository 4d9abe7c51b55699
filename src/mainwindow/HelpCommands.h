#pragma once
// The main window's help texts, key guides and the few small commands and
// procedures beside them.
#include <QString>

#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void wireHelpMenus(MenuCommands& m, Program& p);

// A help text of the program folder in the text viewer, titled caption. A
// file that cannot be read beeps and shows nothing.
bool showHelpText(Program& p, const QString& file, const QString& caption);

// The leading "0" bytes of text's Shift-JIS form as blanks, the length
// kept.
QString zeroToBlank(const QString& text);
// "各種ｺﾝﾄﾛｰﾙについて.txt" of the current folder in the text viewer.
void showControlHelp(Program& p);

}  // namespace vok
