#pragma once
// Alt+N and Alt+M of the speaking windows: the current cell, and the current
// record or the marked range.
#include "app/Program.h"

namespace vok {

void talkCell(Program& p);
void talkLine(Program& p);

}  // namespace vok
