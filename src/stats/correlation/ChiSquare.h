#pragma once
// The chi-square tests of typed contingency tables: the statistics of an
// n x m table and of a 2 x 2 table, and the Monte Carlo simulations that
// count how often random tables of the same total exceed the observed
// value. The windows frmRCkai and frmKAI only read, call and show.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vok {

// Uniform random numbers in [0, 1).
using Uniform = std::function<double()>;
// One generator of the program, seeded from the seconds of the clock
// (0..59) as every simulation run is.
Uniform clockSeededUniform();
// A random whole number 1..n: the whole part of r * n + 1.
int64_t fnr(int64_t n, Uniform& u);

// Chi-square of a table of counts (rows of equal length): the sum of
// (O - E)^2 / E with E = row total x column total / N. Rows and columns
// without a unit add nothing; a table without any unit gives 0. Never
// negative, so a proportional table gives 0.
double chiSquare(const std::vector<std::vector<double>>& table);

// The statistics of an n x m table as the window shows them, computed in
// double precision. across and down are the category counts of the boxes.
struct NmStats {
  // Chi-square; none when a row or column total is 0 (nothing is shown).
  std::optional<double> chi;
  // The rest; false when chi is missing or a category count is below 2
  // (the p field then shows "error").
  bool ok = false;
  double n = 0;         // the grand total
  double c1 = 0;        // sqrt(chi / ((larger count - 1) N))
  double v = 0;         // Cramer's V
  double t = 0;         // Tschuprow's T
  double df = 0;        // (larger - 1)(smaller - 1)
  double p = 0;         // the upper tail at the whole part of df
};
NmStats nmChiStats(const std::vector<std::vector<double>>& table, double across, double down);

// A number in its print form cut to 10 characters; a form with an
// exponent keeps the exponent and gives up mantissa digits instead
// (" 5.234E-05").
QString first10(double v);

// The 2 x 2 table: a = (1, 1), c = (1, 2), b = (2, 1), d = (2, 2).
struct Table22 {
  int64_t a = 0, b = 0, c = 0, d = 0;
  int64_t n() const { return a + b + c + d; }
};
struct Stats22 {
  // False when a row or column total is 0 (nothing to test).
  bool ok = false;
  // A negative frequency made a total 0 or the product of the totals
  // negative: nothing can be divided by it.
  bool error = false;
  double chi = 0, phi = 0, p = 0;
  bool yates = false;  // corrected: a cell is 5 or less
};
// Chi-square with Yates' correction max(0, |ad - bc| - N/2)^2 when a cell
// is 5 or less, phi with its sign, the upper tail at 1 df.
Stats22 chiphi22(const Table22& t);
// The uncorrected chi-square of a 2 x 2 table the simulation compares:
// N (ad - bc)^2 / (product of the totals); 0 when a total is 0 (an empty
// row or column adds nothing).
double chi22(const Table22& t);

// A simulation run's course. before(k) runs before table k is drawn
// (false stops the run there); after(k, h, exceeded) once it is counted,
// h being the exceeding tables so far.
struct SimulationHooks {
  std::function<bool(int64_t k)> before;
  std::function<void(int64_t k, int64_t h, bool exceeded)> after;
};
struct SimulationEnd {
  int64_t drawn = 0, exceeding = 0;
  bool stopped = false;
};
// True when x is above x0 beyond the rounding of the sums, so that a
// table of the observed value (in another order) does not count.
bool exceeds(double x, double x0);
// n random tables of rows x cols cells and N units, every cell equally
// likely for every unit; counts the tables whose chi-square exceeds x0.
SimulationEnd simulateNm(int rows, int cols, int64_t units, double x0, int64_t n, Uniform& u,
                         const SimulationHooks& hooks);
// n random 2 x 2 tables of N units: a unit's row is 1 with the probability
// t1 / N, its column 1 with t2 / N, independently.
SimulationEnd simulate22(int64_t units, int64_t t1, int64_t t2, double x0, int64_t n, Uniform& u,
                         const SimulationHooks& hooks);

// Whether a label shown during a run is due again: at most every 50 ms.
class LabelPacer {
 public:
  bool due();

 private:
  double last_ = -1;
};

}  // namespace vok
