#pragma once
// The postal subsystem put together: its port's windows and the main
// window's entries that open them.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void installPostalWindows(Program& p);
void wirePostalMenus(MenuCommands& m, Program& p);

}  // namespace vok
