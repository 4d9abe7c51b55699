#pragma once
// The first drawing of the line graph: every record of the range one
// polyline across the items of the range, on a scale fitted to the data.
// Nothing is written to a file.
#include "app/Program.h"

namespace vok {

// Shows the line graph window with the overlay, its caption and axis
// titles, and a copy in the overlay thumbnail. No number in the range, or
// numbers beyond -32768..32767, are refused with their message; a refusal
// or a stop closes the line graph and group statistics windows. True when
// the graph stands.
bool recordSeries(Program& p);

}  // namespace vok
