#pragma once
// Where the subsystems are put together: the window implementations of the
// program's ports, and the commands of the main window's menu entries.
// Each subsystem that lands adds its line here.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

// Installs the real windows behind every port (the running program and
// the window tests).
void installWindowPorts(Program& p);
// Hangs every subsystem's commands on the main window's menu entries; an
// entry left without a command beeps.
void wireMainMenus(MenuCommands& m, Program& p);

}  // namespace vok
