#pragma once
// The main window's entries of the postal subsystem.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void wirePostalMenus(MenuCommands& m, Program& p);

}  // namespace vok
