#pragma once
// The postal windows behind the program's postal port.
#include "app/Program.h"

namespace vok {

void installPostalWindows(Program& p);

}  // namespace vok
