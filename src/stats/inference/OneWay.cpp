/*
 * Computes a one-way analysis of variance from a grid of cell texts and writes the finished table
 * as text lines. oneWay checks the texts first and returns at a bad cell; otherwise it turns them
 * into numbers, sums squares about a centre and gets the within part by subtraction. Its rows
 * carry numbers with blank labels, while oneWayHeadings supplies the heading row and the row
 * names. writeOneWayLines expects a grid that has both, so its rows start at 1. No state is kept
 * between calls.
 */
#include "stats/inference/OneWay.h"

#include "stats/ReportText.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kAfterEnd = QStringLiteral(
    "項目ﾃﾞｰﾀの連続が終了してるのに、再度データが記入されています。ﾃﾞｰﾀをチェｯｸしなおしてください(");
const QString kEmpty = QStringLiteral("項目ﾃﾞｰﾀが未記入です。ﾃﾞｰﾀをチェｯｸしなおしてください(");

// Walks each column downward, with end as the row of its first blank. Above end a text must be a
// number; below it any text is an error. For 5, 7, blank, 3 end becomes 2 and row 3 is reported.
std::optional<AnovaCellError> checkUnequal(const AnovaCells& c) {
  const size_t k = c.empty() ? 0 : c[0].size();
  for (size_t j = 0; j < k; ++j) {
    size_t end = c.size();
    for (size_t i = 0; i < c.size(); ++i) {
      const QString t = c[i][j].trimmed();
      const auto row = static_cast<int64_t>(i);
      const auto column = static_cast<int>(j);
      if (i < end) {
        if (t.isEmpty()) {
          end = i;
        } else if (!cellNumber(t)) {
          return AnovaCellError{row, column, anovaNotNumberStart()};
        }
      } else if (!t.isEmpty()) {
        return AnovaCellError{row, column, kAfterEnd};
      }
    }
    // A first value of 0 ends the group where it starts: a 0 stands for a
    // blank, so the group has no values and no place in the degrees of
    // freedom.
    if (end == 0 || cellNumber(c[0][j]).value_or(0) == 0) return AnovaCellError{0, static_cast<int>(j), kEmpty};
  }
  return std::nullopt;
}

}  // namespace

OneWayResult oneWay(const OneWayRequest& r) {
  OneWayResult out;
  const AnovaCells& c = r.cells;
  out.error = r.unequal ? checkUnequal(c) : anovaFirstNonNumber(c);
  if (out.error) return out;
  const size_t n = c.size();
  const size_t k = n == 0 ? 0 : c[0].size();
  std::vector<std::vector<double>> x(n, std::vector<double>(k));
  // A blank becomes 0 here, and the unequal branch relies on that 0 as the mark that ends a group.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < k; ++j) x[i][j] = cellNumber(c[i][j]).value_or(0);

  // Every sum of squares is taken from deviations of a centre near the
  // data (the mean): squaring values that are large against their spread
  // would cancel most of their digits in the correction term.
  if (!r.unequal) {
    double centre = 0;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < k; ++j) centre += x[i][j];
    // An empty region leaves the centre at 0; the guards on ct and ssb below likewise avoid a
    // division by 0.
    if (n * k > 0) centre /= static_cast<double>(n * k);
    // The deviations add up to 0 except for rounding, so ct only takes out what the rounded centre
    // left behind.
    double t = 0, sq = 0;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < k; ++j) {
        const double d = x[i][j] - centre;
        t += d;
        sq += d * d;
      }
    const double cells = static_cast<double>(n * k);
    const double ct = cells > 0 ? t * t / cells : 0;
    out.sst = sq - ct;
    double tj2 = 0;
    for (size_t j = 0; j < k; ++j) {
      double tj = 0;
      for (size_t i = 0; i < n; ++i) tj += x[i][j] - centre;
      tj2 += tj * tj;
    }
    // Groups 1, 3 and 5, 7 have the centre 4 and deviations -3, -1, 1, 3: sst is 20, the group
    // totals are -4 and 4, and ssb is 32 / 2 = 16, which leaves 4 for ssw.
    out.ssb = n > 0 ? tj2 / static_cast<double>(n) - ct : 0;
    out.dfb = static_cast<long long>(k) - 1;
    // The casts to a signed type come before the subtraction, so that n = 0 does not wrap round.
    // dfb and dfw add up to dft.
    out.dfw = static_cast<long long>(k) * (static_cast<long long>(n) - 1);
    out.dft = static_cast<long long>(n * k) - 1;
  } else {
    // A group's values run down to its first 0 (a blank reads 0); the
    // checks refused a group without values.
    std::vector<size_t> size(k, 0);
    double centre = 0;
    size_t total = 0;
    for (size_t j = 0; j < k; ++j) {
      while (size[j] < n && x[size[j]][j] != 0) centre += x[size[j]++][j];
      total += size[j];
    }
    const double nAll = static_cast<double>(total);
    if (total > 0) centre /= nAll;
    std::vector<double> sum(k, 0);
    double t = 0, sq = 0;
    for (size_t j = 0; j < k; ++j)
      for (size_t i = 0; i < size[j]; ++i) {
        const double d = x[i][j] - centre;
        sum[j] += d;
        t += d;
        sq += d * d;
      }
    const double mean = total > 0 ? t / nAll : 0;
    out.sst = sq - (total > 0 ? t * t / nAll : 0);
    for (size_t j = 0; j < k; ++j) {
      if (size[j] == 0) continue;
      const double d = sum[j] / static_cast<double>(size[j]) - mean;
      // Each group weighs by its own size. Groups 1, 3 and 8 have the centre 4 and group means -2
      // and 4 about it, so ssb is 2 * 4 + 1 * 16 = 24; sst is 26 and ssw 2.
      out.ssb += static_cast<double>(size[j]) * d * d;
    }
    out.dfb = static_cast<long long>(k) - 1;
    out.dfw = static_cast<long long>(total) - static_cast<long long>(k);
    out.dft = static_cast<long long>(total) - 1;
  }
  out.ssw = out.sst - out.ssb;

  std::optional<double> msb, msw;
  AnovaRow between{QString(), anovaNum(out.ssb), anovaNum(out.dfb), anovaMsCell(out.ssb, out.dfb, msb), QString()};
  AnovaRow within{QString(), anovaNum(out.ssw), anovaNum(out.dfw), anovaMsCell(out.ssw, out.dfw, msw), QString()};
  // F needs both mean squares, which the two rows above are given to fill, so this cell is set
  // last.
  between[4] = anovaFCell(msb, msw);
  out.rows = {between, within, AnovaRow{QString(), anovaNum(out.sst), anovaNum(out.dft), QString(), QString()}};
  return out;
}

AnovaTable oneWayHeadings() {
  return {
      {QStringLiteral("変動因"), QStringLiteral("平方和"), QStringLiteral("自由度"), QStringLiteral("平均平方"),
       QStringLiteral("F")},
      {QStringLiteral("級間（列:実験変数）"), QString(), QString(), QString(), QString()},
      {QStringLiteral("級内（行:被験体）"), QString(), QString(), QString(), QString()},
      {QStringLiteral("全体"), QString(), QString(), QString(), QString()},
  };
}

void writeOneWayLines(ResultsFile& out, const AnovaRegion& region, bool unequal, const AnovaTable& grid) {
  out.line(numText(static_cast<long long>(region.firstItem)) + u'～' + numText(static_cast<long long>(region.lastItem)) +
           QStringLiteral("項目=実験群"));
  out.line(numText(static_cast<long long>(region.firstRec)) + u'～' + numText(static_cast<long long>(region.lastRec)) +
           QStringLiteral("行=被験者"));
  out.line(unequal ? QStringLiteral("被験者数各群異なる") : QStringLiteral("被験者数各群同数"));
  out.line(QString(28, u'-') + QStringLiteral("分散分析表") + QString(53, u'-'));
  out.line(QStringLiteral("変動因　  　　　　平方和　　　自由度　平均平方　　　　　　　　　　　F　　　"));
  out.line(QString(90, u'-'));
  const QString labels[] = {QStringLiteral("級間(列：実験群)  "), QStringLiteral("級内(行：被験者)  "),
                            QStringLiteral("     全体　　　　 ")};
  const int widths[] = {11, 7, 26, 25};
  // A text as wide as its column or wider keeps a blank after it, so that
  // two numbers never read as one.
  const auto field = [](const QString& t, int width) { return t.size() >= width ? t + u' ' : t.leftJustified(width); };
  // A grid with fewer rows gives fewer lines, but each row that is read must have five columns.
  for (size_t r = 1; r <= 3 && r < grid.size(); ++r) {
    QString l = labels[r - 1];
    // In the column of width 7, "12" is padded with five blanks, while a text of 7 characters
    // takes 8 places and pushes the rest of its line right by one.
    for (int c = 1; c <= 4; ++c) l += field(grid[r][static_cast<size_t>(c)].trimmed(), widths[c - 1]);
    out.line(l);
    if (r == 2) out.line(QString(85, u'-'));
  }
  out.line(QString(90, u'-'));
}

}  // namespace vok
