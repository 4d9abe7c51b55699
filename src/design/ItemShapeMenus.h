#pragma once
// The main window's menu entries that join items and split an item's data.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void wireItemShapeMenus(MenuCommands& m, Program& p);

}  // namespace vok
