#pragma once
// The cross tabulation of marked items: for every pair, the records counted
// per pair of categories (1 to 30), the table with percentages of the grand
// total and the chi-square test of the whole table, the percentages of the
// row and of the column totals, and the 2 x 2 test of every cell against
// the rest of the table; one block per pair in the results file.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "app/Program.h"
#include "stats/Analysis.h"

namespace vok {

// The category of a value: 30 and more are 30, then the nearest whole
// number (a half to the even one); below 1 (blank, text, excluded values)
// is 0, which no total, test or table shows.
int crossCategory(double v);

// The counts of one pair: count[c][r] for column category c (the group-1
// item) and row category r (the group-2 item); totals over 1..30 only.
struct CrossTable {
  std::array<std::array<int64_t, 31>, 31> count{};
  std::array<int64_t, 31> rowTotal{}, colTotal{};
  int64_t n = 0;
  int C = -1, R = -1;  // the largest column and row shown; -1 when none
};
CrossTable countPair(const std::vector<double>& x, const std::vector<double>& y);

// The 2 x 2 table of the cell (i, j) against the rest: a the cell, b the
// rest of its column, c the rest of its row, d every other record.
struct Cell2x2 {
  int64_t a = 0, b = 0, c = 0, d = 0;
};
Cell2x2 make2x2(const CrossTable& t, int i, int j);

// Chi-square (Yates' correction when a count is 5 or less), phi and the
// upper tail; all 0 when a count is 0.
struct Chi2x2 {
  float chi = 0;
  float phi = 0;
  double p = 0;
};
Chi2x2 chi2x2(const Cell2x2& t);

// The test of the whole table: its result line (the values, a refusal, or
// void), and the values when it was computed.
struct CrossTest {
  QString line;
  bool computed = false;
  float chi = 0;
  int df = 0;
  double phi = 0, p = 0;
};
CrossTest crossTest(const CrossTable& t);

// The report block of the pair (a, b): 11R + 32 lines, or the pair line and
// the refusal alone when no record has both values in 1..30.
QStringList crossBlock(const Program& p, int a, int b, const CrossTable& t);

struct CrossRequest {
  // The mark of each item 0..itemCount: 1 group 1, 2 group 2, 0 none.
  std::vector<int> marks;
  // Group 1 against group 2; otherwise every pair within group 1 once.
  bool betweenGroups = false;
};

// The pairs in order: (a, b) with a from group 1 and b from group 2, or
// b after a within group 1.
std::vector<std::pair<int, int>> crossPairs(const CrossRequest& r);

// The blocks of every pair over the range; the viewer shows the head and
// the pair under way, and the stop is asked before each pair.
AnalysisEnd crossBody(Program& p, const CrossRequest& r, const RecordRange& range, ResultsFile& out,
                      const AnalysisHooks& hooks);

// A whole run through runAnalysis: the head "クロス集計", the blocks, any
// marked range or the whole file, no trailer.
AnalysisRun crossTab(Program& p, const CrossRequest& r, const QString& folder, bool fresh, const AnalysisHooks& hooks);

}  // namespace vok
