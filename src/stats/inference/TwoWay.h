#pragma once
// Two-way analysis of variance with one value per cell: the items of the
// region the levels of one factor (a treatment), the records those of the
// other (the subjects, or a second treatment).
#include <optional>

#include "stats/inference/AnovaFrame.h"

namespace vok {

// 1 subjects x treatment, 2 treatment x treatment, 3 several values per cell.
enum class TwoWayDesign { Subjects = 1, Treatments = 2, Replicated = 3 };

struct TwoWayResult {
  std::optional<AnovaCellError> error;  // the first cell that is not a number
  double ssa = 0, ssb = 0, ssres = 0, sstotal = 0;
  long long dfa = 0, dfb = 0, dfres = 0, dftotal = 0;
  // Rows 1..4 of the table (columns, rows, residual, total), columns 1..4.
  AnovaTable rows;
};

TwoWayResult twoWay(const AnovaCells& cells);

// The grid's titles of a design (row 0 and column 0).
AnovaTable twoWayHeadings(TwoWayDesign d);
// The title of a design's block.
QString twoWayTitle(TwoWayDesign d);
// The lines after the head of designs 1 and 2.
void writeTwoWayLines(ResultsFile& out, TwoWayDesign d, const AnovaRegion& region, const AnovaTable& grid);

}  // namespace vok
