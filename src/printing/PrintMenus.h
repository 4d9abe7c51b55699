#pragma once
// The main window's printing entries: the data list window, the record
// cards, the address labels and the sheet's ejection.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

// "ﾌﾟﾘﾝﾀ用紙排出": asks, then ends the open document (its sheet goes out).
void ejectPaper(Program& p);

void wirePrintMenus(MenuCommands& m, Program& p);

}  // namespace vok
