#pragma once
// The main window and the current view behind the program's main-window
// port.
#include "app/Program.h"

namespace vok {

void installMainWindowEvents(Program& p);

}  // namespace vok
