#pragma once
// One-way analysis of variance: each item of the region a group, each
// record a subject; equal group sizes, or unequal sizes with each group's
// values packed at the top of its column.
#include <optional>

#include "stats/inference/AnovaFrame.h"

namespace vok {

struct OneWayRequest {
  AnovaCells cells;      // the region's texts, [row][group]
  bool unequal = false;  // groups end at their first blank (or 0)
};

struct OneWayResult {
  std::optional<AnovaCellError> error;  // the first bad cell: nothing else is set
  double ssb = 0, ssw = 0, sst = 0;
  long long dfb = 0, dfw = 0, dft = 0;
  // Rows 1..3 of the table (between, within, total), columns 1..4.
  AnovaTable rows;
};

OneWayResult oneWay(const OneWayRequest& r);

// The window's grid headings (row 0 and column 0).
AnovaTable oneWayHeadings();
// The lines after the head: the region, the sizes choice and the table
// (the grid's rows 1..3).
void writeOneWayLines(ResultsFile& out, const AnovaRegion& region, bool unequal, const AnovaTable& grid);

}  // namespace vok
