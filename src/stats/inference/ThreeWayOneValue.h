#pragma once
// Three-way analysis of variance with one value per cell: three treatments
// A x B x C, or two treatments with the subjects as C, each subject
// observed once under every combination of A and B (design I).
#include "stats/inference/ThreeWayCells.h"

namespace vok {

// The grid of 9 rows (row 0 the headings); subjects: C holds subject
// numbers, and A and B are tested against their interactions with them.
ThreeWayResult threeWayOneValue(const CrossedRequest& r, bool subjects);

}  // namespace vok
