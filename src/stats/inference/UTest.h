#pragma once
// The two-group rank test and the permutation test of the U-test window:
// the joint ranking, each group's median and quartiles, U with its
// standardized difference and one-sided level, the permutation of group 1's
// total, and the window's block of the results file.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace vok {

class ResultsFile;

// More values than this are not ranked.
constexpr int kMaxRanked = 500;
// More pooled values than this are not reassigned.
constexpr int kMaxPooled = 1000;

// One value of the joint ranking: its group (1 or 2) and its rank.
struct RankedValue {
  double value = 0;
  double rank = 0;
  int tag = 0;
};

// Sorts the values ascending, equal values in their given order, and ranks
// them 1..n; unless positionsOnly, each run of equal values shares the mean
// of its positions. The caller keeps to kMaxRanked.
void ordering(std::vector<RankedValue>& v, bool positionsOnly);

// The median and the quartiles of ascending values (at least one): the
// quartiles are the medians of the lower and the upper half, each half
// holding the middle value when the count is odd.
struct Quartiles {
  double median = 0, q1 = 0, q3 = 0;
};
Quartiles quartiles(const std::vector<double>& ascending);

// The one-sided level of z for large groups: the first step of the ladder
// whose threshold z exceeds; nullopt ("n.s") when none does.
std::optional<double> pLadder(double z);

// The whole rank test of two groups of at least two values each, at most
// kMaxRanked in all.
struct UTestResult {
  Quartiles group1, group2;
  // Each group's values ascending with their joint ranks.
  std::vector<std::pair<double, double>> ranked1, ranked2;
  double r1 = 0, r2 = 0, u = 0, ubar = 0, sigma = 0, z = 0;
  // Both groups hold more than 20 values: the level is read from the ladder.
  bool large = false;
  std::optional<double> p;
};
UTestResult uTest(const std::vector<double>& group1, const std::vector<double>& group2);

// The permutation test: the pooled values reassigned at random to groups of
// the same sizes, counting the reassignments whose group-1 total exceeds
// the observed one.
class Permutation {
 public:
  // Uniform numbers come from generator (seeded by the caller).
  Permutation(const std::vector<double>& group1, const std::vector<double>& group2, std::mt19937_64& generator);

  double total1() const { return s1_; }
  double total2() const { return s2_; }
  // One reassignment; true when its group-1 total is larger.
  bool step();
  long long done() const { return done_; }
  long long larger() const { return larger_; }

 private:
  double uniform();

  std::vector<double> pooled_;  // group 1's values first
  size_t n1_ = 0;
  double s1_ = 0, s2_ = 0;
  // A reassigned total counts as larger only beyond the rounding of sums.
  double slack_ = 0;
  std::mt19937_64& gen_;
  long long done_ = 0, larger_ = 0;
};

// The seed of a run: the seconds of the time of day (0..59).
uint64_t permutationSeed(const QDateTime& now);

// The number of reassignments typed: the value brought to the nearest whole
// number, halves to the even one, held within what a run can count.
long long reassignments(double typed);

// "larger%(other%)": the rates of larger totals and of the others among
// done reassignments, as percentages of up to four decimals.
QString permutationRates(long long larger, long long done);

// The texts of the window that its block of the results file carries, as
// they stand in the window.
struct UTestReport {
  QString u, ubar, cr, p;
  QString title1, title2;
  // Each grid's rows with a value: (value cell, rank cell).
  std::vector<std::pair<QString, QString>> rows1, rows2;
  QString meanRank1, meanRank2;
  QString total1, total2, mean1, mean2;
  QString times, rates;
};
void writeUTestBlock(ResultsFile& out, const UTestReport& r, const QDateTime& now);

}  // namespace vok
