#pragma once
// The main window's file menu commands.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void wireFileMenus(MenuCommands& m, Program& p);

}  // namespace vok
