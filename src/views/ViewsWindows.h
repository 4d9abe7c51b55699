#pragma once
// The views subsystem's windows behind the program's views port.
#include "app/Program.h"

namespace vok {

void installViewsWindows(Program& p);

}  // namespace vok
