#pragma once
// Main window commands that only open a window of another part of the
// program.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void wireWindowMenus(MenuCommands& m, Program& p);

// 項目名一覧 (Ctrl+L): the item list to look at names, modeless; it sets no
// caller code.
void showItemNames(Program& p);

}  // namespace vok
