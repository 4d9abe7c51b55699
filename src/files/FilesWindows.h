#pragma once
// The files subsystem's windows behind the program's files port.
#include "app/Program.h"

namespace vok {

void installFilesWindows(Program& p);

}  // namespace vok
