#pragma once
// The main window's reading menu (読み上): speech level, route, interval.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void wireReadingMenus(MenuCommands& m, Program& p);

}  // namespace vok
