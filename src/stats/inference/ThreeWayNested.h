#pragma once
// Three-way analysis of variance A x B x subjects C, the subjects nested in
// the levels of A: each record a subject, its level of A in a group item,
// its values at the levels of B in consecutive data items. The subjects of
// a level are numbered in record order; every level holds as many.
#include "stats/inference/ThreeWayCells.h"

namespace vok {

struct NestedRequest {
  int64_t firstRec = 1;
  int grpItem = 0;
  int firstItem = 0, lastItem = 0;  // the data items, values[r][0] the first
  std::vector<QString> groups;  // the group item's text per record
  AnovaCells values;            // the data items' texts per record
};

// The grid of 7 rows (row 0 the headings).
ThreeWayResult threeWayNested(const NestedRequest& r);

}  // namespace vok
