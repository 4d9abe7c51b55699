#pragma once
// The windows of the clipboard and block-operation subsystem behind the
// program's editing port.
#include "app/Program.h"

namespace vok {

void installEditingWindows(Program& p);

}  // namespace vok
