#pragma once
// Two-way analysis of variance with several values per cell: each record a
// subject, one analysis item, and two items holding its group codes of
// treatment A and treatment B (whole numbers from 1). Every cell must hold
// the same number of subjects.
#include <optional>
#include <vector>

#include "stats/inference/AnovaFrame.h"

namespace vok {

// A refusal of the group codes: the message, its title and the cell shown.
struct GroupRefusal {
  QString message, title;
  int64_t rec = 0;
  int item = 0;
};

// The cells found in the group items.
struct GroupLevels {
  std::optional<GroupRefusal> refusal;
  int a = 0, b = 0, n = 0;          // levels of A, of B, subjects per cell
  std::vector<int> codeA, codeB;  // per record of the region
};
// groupA[r], groupB[r]: the texts of the group items in record firstRec + r.
GroupLevels groupLevels(const std::vector<QString>& groupA, const std::vector<QString>& groupB, int64_t firstRec,
                        int grpItemA, int grpItemB);

struct ReplicatedResult {
  double ssA = 0, ssB = 0, ssAB = 0, ssErr = 0, ssTotal = 0;
  double fA = 0, fB = 0, fAB = 0;
  // cells[i][j]: the sum of A level i + 1, B level j + 1; index a and b
  // hold the totals.
  std::vector<std::vector<double>> cells;
  int a = 0, b = 0, n = 0;
  AnovaTable rows;  // rows 1..5 of the grid, columns 1..4
};
// values[r]: the analysis item's text in record r (checked as numbers).
ReplicatedResult replicated(const GroupLevels& g, const std::vector<QString>& values);

// The block after the head's file line: the items, the cell totals, the table.
struct ReplicatedItems {
  int anaItem = 0, grpItemA = 0, grpItemB = 0;
  QString nameAna, nameA, nameB;
};
void writeReplicatedLines(ResultsFile& out, const ReplicatedItems& items, const ReplicatedResult& r);
QString replicatedTitle();

}  // namespace vok
