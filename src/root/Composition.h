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

// The subsystems' windows alone, the dialogs and the main window's events
// left as they are: the walks over every window a menu opens keep their
// scripted boxes.
void installSubsystemWindows(Program& p);

}  // namespace vok
