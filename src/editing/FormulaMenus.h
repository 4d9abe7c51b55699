#pragma once
// The main window's entry of the formula window.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void wireFormulaMenus(MenuCommands& m, Program& p);

}  // namespace vok
