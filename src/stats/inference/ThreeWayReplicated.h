#pragma once
// Three-way analysis of variance A x B x C with the same number (two or
// more) of values in every cell: the interaction ABC apart from the error
// within the cells, every effect tested against that error.
#include "stats/inference/ThreeWayCells.h"

namespace vok {

// The grid of 10 rows (row 0 the headings).
ThreeWayResult threeWayReplicated(const CrossedRequest& r);

}  // namespace vok
