#pragma once
// The entry settings of the edit menu: automatic IDs, the input limit, the
// choice of entry items.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void wireEntrySettingsMenus(MenuCommands& m, Program& p);

}  // namespace vok
