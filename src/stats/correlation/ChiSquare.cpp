/*
 * Computes the chi-square statistics of typed tables and draws random tables to count how many lie
 * above an observed value. For n x m tables the statistics and the simulation both go through
 * chiSquareCells, so the two values compared come from the same sums. For 2 x 2 tables chiphi22
 * may correct its chi-square, while simulate22 compares the uncorrected value of chi22. Both
 * simulations take their randomness from the caller's Uniform through fnr, and hand control to the
 * hooks before and after each table.
 */
#include "stats/correlation/ChiSquare.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "platform/Clock.h"
#include "stats/Probability.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Chi-square of rows x cols cells held row by row; rows and columns
// without a unit are left out.
double chiSquareCells(const double* cells, int rows, int cols, std::vector<double>& rowTotal,
                      std::vector<double>& colTotal) {
  // The totals are reset here, so a simulation can pass the same two vectors for each table and
  // reuse their memory.
  rowTotal.assign(static_cast<size_t>(rows), 0.0);
  colTotal.assign(static_cast<size_t>(cols), 0.0);
  double n = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const double o = cells[r * cols + c];
      rowTotal[static_cast<size_t>(r)] += o;
      colTotal[static_cast<size_t>(c)] += o;
      n += o;
    }
  if (n == 0) return 0;
  double chi = 0;
  for (int r = 0; r < rows; ++r) {
    const double rt = rowTotal[static_cast<size_t>(r)];
    // An empty row would make e 0 and the term 0 / 0, a NaN that spoils the whole sum.
    if (rt == 0) continue;
    for (int c = 0; c < cols; ++c) {
      const double ct = colTotal[static_cast<size_t>(c)];
      if (ct == 0) continue;
      const double e = rt * ct / n;
      const double d = cells[r * cols + c] - e;
      chi += d * d / e;
    }
  }
  return chi;
}

}  // namespace

Uniform clockSeededUniform() {
  // The returned function shares ownership of the generator, so copies of it advance one common
  // sequence.
  auto gen = std::make_shared<std::mt19937_64>(static_cast<uint64_t>(localNow().time().second()));
  // 53 random bits: every double of [0, 1) on the grid of 2^-53.
  return [gen] { return static_cast<double>((*gen)() >> 11) * 0x1.0p-53; };
}

int64_t fnr(int64_t n, Uniform& u) {
  // With n = 6 a draw of 0.5 gives floor(4.0) = 4. The clamp holds the result in 1..n should the
  // product round up, and gives 1 when n is 0.
  const auto k = static_cast<int64_t>(std::floor(u() * static_cast<double>(n) + 1));
  return std::clamp<int64_t>(k, 1, std::max<int64_t>(n, 1));
}

double chiSquare(const std::vector<std::vector<double>>& table) {
  const int rows = static_cast<int>(table.size());
  const int cols = rows == 0 ? 0 : static_cast<int>(table[0].size());
  std::vector<double> cells;
  cells.reserve(static_cast<size_t>(rows * cols));
  // The cells are later found at r * cols + c, with cols taken from the first row, so a row of
  // another length would shift all that follow.
  for (const auto& row : table) cells.insert(cells.end(), row.begin(), row.end());
  std::vector<double> rt, ct;
  return chiSquareCells(cells.data(), rows, cols, rt, ct);
}

NmStats nmChiStats(const std::vector<std::vector<double>>& table, double across, double down) {
  NmStats s;
  const size_t rows = table.size();
  const size_t cols = rows == 0 ? 0 : table[0].size();
  std::vector<double> rt(rows, 0.0), ct(cols, 0.0);
  for (size_t r = 0; r < rows; ++r)
    for (size_t c = 0; c < cols; ++c) {
      rt[r] += table[r][c];
      ct[c] += table[r][c];
      s.n += table[r][c];
    }
  // A category nobody fell into leaves the table untestable.
  const auto zero = [](double v) { return v == 0; };
  // On this return chi stays unset, but n already holds the total.
  if (rows == 0 || cols == 0 || std::any_of(rt.begin(), rt.end(), zero) || std::any_of(ct.begin(), ct.end(), zero))
    return s;
  const double chi = chiSquare(table);
  s.chi = chi;
  const double larger = std::max(across, down), smaller = std::min(across, down);
  // chi is already stored, so it can be shown though ok stays false. A smaller count below 2 would
  // put 0 or a negative number under the roots.
  if (!std::isfinite(chi) || chi < 0 || s.n <= 0 || smaller < 2) return s;
  // With chi = 10, N = 100 and counts 5 and 3: c1 = sqrt(10 / 400) = 0.158, v = sqrt(10 / 200) =
  // 0.224, t = 0.188 and df = 8.
  s.c1 = std::sqrt(chi / ((larger - 1) * s.n));
  s.v = std::sqrt(chi / ((smaller - 1) * s.n));
  s.t = std::sqrt(chi / (s.n * std::sqrt((smaller - 1) * (larger - 1))));
  s.df = (larger - 1) * (smaller - 1);
  s.p = prbChi(chi, std::floor(s.df));
  s.ok = true;
  return s;
}

QString first10(double v) {
  const QString s = numText(v);
  if (s.size() <= 10) return s;
  const qsizetype e = s.indexOf(u'E');
  if (e < 0) return s.left(10);
  const QString exponent = s.mid(e);
  QString mantissa = s.left(std::max<qsizetype>(2, 10 - exponent.size()));
  if (mantissa.endsWith(u'.')) mantissa.chop(1);
  return mantissa + exponent;
}

Stats22 chiphi22(const Table22& t) {
  Stats22 s;
  const double a = static_cast<double>(t.a), b = static_cast<double>(t.b), c = static_cast<double>(t.c),
               d = static_cast<double>(t.d);
  const double m = (c + d) * (b + d) * (a + b) * (a + c);
  // A total of 0 without negative cells is merely an empty row or column: ok and error are then
  // both false.
  if (m <= 0) {
    s.error = m < 0 || std::min({t.a, t.b, t.c, t.d}) < 0;
    return s;
  }
  const double n = a + b + c + d;
  const double diff = a * d - b * c;
  // For a = d = 10 and b = c = 5, diff is 75 and n / 2 is 15, so dev is 60 and chi 2.13 instead of
  // 3.33. phi keeps the uncorrected 75 / 225 = 0.333.
  s.yates = std::min({t.a, t.b, t.c, t.d}) <= 5;
  // The correction never takes the difference past 0: a table near
  // independence is not pushed away from it.
  const double dev = s.yates ? std::max(0.0, std::fabs(diff) - n / 2) : diff;
  s.chi = n * dev * dev / m;
  s.phi = diff / std::sqrt(m);
  s.p = prbChi(s.chi, 1);
  s.ok = true;
  return s;
}

double chi22(const Table22& t) {
  const double r1 = static_cast<double>(t.a + t.c), r2 = static_cast<double>(t.b + t.d);
  const double c1 = static_cast<double>(t.a + t.b), c2 = static_cast<double>(t.c + t.d);
  if (r1 <= 0 || r2 <= 0 || c1 <= 0 || c2 <= 0) return 0;
  const double dd =
      static_cast<double>(t.a) * static_cast<double>(t.d) - static_cast<double>(t.c) * static_cast<double>(t.b);
  return static_cast<double>(t.n()) * dd * dd / (r1 * r2 * c1 * c2);
}

// The margin grows with x0, and the added 1 keeps it at 1e-10 when x0 is 0.
bool exceeds(double x, double x0) { return x > x0 + 1e-10 * (std::fabs(x0) + 1); }

SimulationEnd simulateNm(int rows, int cols, int64_t units, double x0, int64_t n, Uniform& u,
                         const SimulationHooks& hooks) {
  SimulationEnd end;
  const int64_t cells = static_cast<int64_t>(rows) * cols;
  std::vector<double> table(static_cast<size_t>(cells)), rt, ct;
  for (int64_t k = 1; k <= n; ++k) {
    // Stopping before the draw leaves drawn and exceeding covering the same finished tables.
    if (hooks.before && !hooks.before(k)) {
      end.stopped = true;
      return end;
    }
    std::fill(table.begin(), table.end(), 0.0);
    // One draw places one unit. Row and column totals are not fixed, so a row may stay empty;
    // chiSquareCells skips it.
    for (int64_t i = 0; i < units; ++i) ++table[static_cast<size_t>(fnr(cells, u) - 1)];
    const bool over = exceeds(chiSquareCells(table.data(), rows, cols, rt, ct), x0);
    if (over) ++end.exceeding;
    end.drawn = k;
    if (hooks.after) hooks.after(k, end.exceeding, over);
  }
  return end;
}

SimulationEnd simulate22(int64_t units, int64_t t1, int64_t t2, double x0, int64_t n, Uniform& u,
                         const SimulationHooks& hooks) {
  SimulationEnd end;
  for (int64_t k = 1; k <= n; ++k) {
    if (hooks.before && !hooks.before(k)) {
      end.stopped = true;
      return end;
    }
    int64_t y[2][2] = {{0, 0}, {0, 0}};
    for (int64_t i = 0; i < units; ++i) {
      // With 40 units and t1 = 10, draws 1..10 give row 0 and 11..40 row 1. The column takes a
      // draw of its own.
      const int row = fnr(units, u) > t1 ? 1 : 0;
      const int col = fnr(units, u) > t2 ? 1 : 0;
      ++y[row][col];
    }
    // The braces follow the field order a, b, c, d, so b is the second row's first cell, y[1][0].
    const bool over = exceeds(chi22({y[0][0], y[1][0], y[0][1], y[1][1]}), x0);
    if (over) ++end.exceeding;
    end.drawn = k;
    if (hooks.after) hooks.after(k, end.exceeding, over);
  }
  return end;
}

bool LabelPacer::due() {
  const double now = clockSeconds();
  // The first call is due because last_ starts below 0. A clock reading earlier than the last is
  // due too, or the label would stand still until the clock caught up.
  if (last_ >= 0 && now - last_ < 0.05 && now >= last_) return false;
  last_ = now;
  return true;
}

}  // namespace vok
