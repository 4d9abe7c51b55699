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

}  // namespace vok
