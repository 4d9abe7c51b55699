#pragma once
// The table-design windows behind the program's design port.
#include "app/Program.h"

namespace vok {

void installDesignWindows(Program& p);

}  // namespace vok
