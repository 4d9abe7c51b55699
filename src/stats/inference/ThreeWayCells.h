#pragma once
// What the three-way analyses of variance share: the stop of a run with its
// message and the cell it points at, the cells of three crossed factors
// found in three group items (counted and checked for a complete design),
// and the texts of a table row.
#include <array>
#include <optional>
#include <vector>

#include "stats/inference/AnovaFrame.h"

namespace vok {

// Why a run stopped: the message, its title, and where the cursor goes
// (no record for a check of the design's shape, which names none).
struct ThreeWayStop {
  QString message, title;
  std::optional<int64_t> rec;
  int item = 0;
};

// A grid of a run: row 0 the headings, column 0 the sources.
struct ThreeWayResult {
  std::optional<ThreeWayStop> stop;
  AnovaTable grid;
};

// The records of a crossed design: per record the texts of the group items
// of A, B and C and of the analysis items (the first analysed).
struct CrossedRequest {
  int64_t firstRec = 1;
  std::array<int, 3> grpItem{};  // A, B, C
  int firstItem = 0;              // the item of values[r][0]
  std::vector<std::array<QString, 3>> groups;
  AnovaCells values;
};

// The cells found: the codes of each record (A, B, C from 1) and the levels.
struct CrossedCells {
  std::optional<ThreeWayStop> stop;
  int levelsA = 0, levelsB = 0, levelsC = 0;
  int cellSize = 0;  // records per cell
  std::vector<std::array<int, 3>> codes;
};

// Counts the cells and checks that every one of nA x nB x nC holds the same
// number of records, and that every analysis text is a number. C is a
// subject number when subjects is set (its own messages); replicated asks
// for two or more records per cell instead of exactly one.
enum class CrossedKind { Treatments, Subjects, Replicated };
CrossedCells crossedCells(const CrossedRequest& r, CrossedKind kind);

// The sums of squares of a complete crossed design from the values of its
// records (x[r] the value of record r, its cell cells.codes[r]): the
// correction term (of the deviations from the mean the sums are taken
// from, so near 0), the total, the effects and the cells' interaction ABC
// (with one value per cell, the error); the number of cells and the
// degrees of freedom of ABC.
struct CrossedSums {
  double ct = 0, st = 0, sa = 0, sb = 0, sc = 0, sab = 0, sac = 0, sbc = 0, sabc = 0;
  long long cells = 0, dfABC = 0;
};
CrossedSums crossedSums(const CrossedCells& cells, const std::vector<double>& x);
// The grid of a crossed design up to its two-way interactions: row 0 the
// headings, rows 1 to 6 A, B, C, AB, AC and BC; ms[0..5] their mean squares.
AnovaTable crossedEffects(const CrossedCells& cells, const CrossedSums& s, std::optional<double>* ms);
// The first analysis item's values (cells already checked as numbers).
std::vector<double> firstValues(const AnovaCells& values);

// Level codes are whole numbers from 1 to this.
constexpr int kMaxLevel = 99;

// A stop at a cell: start (ending in "("), then record, "記録", item,
// "項目" and ")。".
ThreeWayStop cellStop(const QString& start, const QString& title, int64_t rec, int item);
// A stop of the design's shape: the cursor goes to item.
ThreeWayStop shapeStop(const QString& message, const QString& title, int item);
// The first analysis text that is not a number, as a stop.
std::optional<ThreeWayStop> firstNonNumber(const AnovaCells& values, int64_t firstRec, int firstItem);
// The message start of a code below 1 or past the levels found.
QString codeOutsideStart();
// The message and the title of too many levels of factor 0 (A), 1 (B) or
// 2 (C).
QString tooManyLevels(int factor);
QString tooManyTitle(int factor);

// The cells of a table row: the sum of squares, the degrees of freedom and
// the mean square (ss / df; blank when df is 0), each by a number pattern
// right-aligned in 12; ms receives the mean square or stays empty.
AnovaRow threeWayRow(const QString& source, double ss, long long df, std::optional<double>& ms);
// The F cell: num / den, or "検定できない" when either is missing or den is 0.
QString threeWayF(const std::optional<double>& num, const std::optional<double>& den);
// Row 0 of the grid.
AnovaRow threeWayHeadings();

}  // namespace vok
