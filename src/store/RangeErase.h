#pragma once
// Blanking a block of records x items in place, after copying it to the
// clip file.
#include <cstdint>

#include "app/Program.h"

namespace vok {

void eraseRange(Program& p, int64_t& firstREC, int64_t& lastREC, int& firstItem, int& lastItem);

}  // namespace vok
