#pragma once
// The main window's clip-file and clipboard-copy entries.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void wireClipMenus(MenuCommands& m, Program& p);

}  // namespace vok
