/*
 * Computes a two-way analysis of variance from a grid of cell texts, records as rows and items as
 * columns, and prints such a table. twoWay fills the numbers but leaves column 0 of its rows
 * blank; twoWayHeadings gives the heading row and the labels that go with them. writeTwoWayLines
 * expects a grid that has both, since it reads from row 1 and column 1 on, and it prints its own
 * labels in place of the grid's.
 */
#include "stats/inference/TwoWay.h"

#include "store/TextHelpers.h"

namespace vok {

TwoWayResult twoWay(const AnovaCells& cells) {
  TwoWayResult out;
  out.error = anovaFirstNonNumber(cells);
  if (out.error) return out;
  // The first record sets the number of columns. Every other record must hold at least as many
  // texts, because the loops below index by nc without looking. No records give nc 0, and the
  // divisions by a count are then skipped.
  const size_t nr = cells.size();
  const size_t nc = nr == 0 ? 0 : cells[0].size();
  std::vector<std::vector<double>> v(nr, std::vector<double>(nc));
  double centre = 0;
  for (size_t r = 0; r < nr; ++r)
    for (size_t i = 0; i < nc; ++i) centre += v[r][i] = cellNumber(cells[r][i]).value_or(0);
  if (nr * nc > 0) centre /= static_cast<double>(nr * nc);
  // The sums of squares come from deviations of the mean: squares of values
  // large against their spread would lose their digits in the correction
  // term.
  std::vector<double> col(nc, 0), row(nr, 0);
  double t = 0, sq = 0;
  for (size_t r = 0; r < nr; ++r)
    for (size_t i = 0; i < nc; ++i) {
      const double x = v[r][i] - centre;
      t += x;
      sq += x * x;
      col[i] += x;
      row[r] += x;
    }
  const double n = static_cast<double>(nr * nc);
  // After centring t is near 0, so k only takes out what rounding left. Records (1, 2) and (3, 6)
  // have mean 3 and deviations -2, -1, 0, 3, so sq is 14. The column totals -2 and 2 give ssa = 8
  // / 2 = 4, the row totals -3 and 3 give ssb = 18 / 2 = 9, and ssres is 14 - 4 - 9 = 1.
  const double k = n > 0 ? t * t / n : 0;
  out.sstotal = sq - k;
  double c2 = 0, r2 = 0;
  for (double c : col) c2 += c * c;
  for (double r : row) r2 += r * r;
  out.ssa = nr > 0 ? c2 / static_cast<double>(nr) - k : 0;
  out.ssb = nc > 0 ? r2 / static_cast<double>(nc) - k : 0;
  out.ssres = out.sstotal - out.ssa - out.ssb;
  out.dfa = static_cast<long long>(nc) - 1;
  out.dfb = static_cast<long long>(nr) - 1;
  out.dfres = out.dfa * out.dfb;
  out.dftotal = static_cast<long long>(nr * nc) - 1;

  std::optional<double> msa, msb, msres;
  AnovaRow a{QString(), anovaNum(out.ssa), anovaNum(out.dfa) + QStringLiteral("(列-1)"),
             anovaMsCell(out.ssa, out.dfa, msa, true), QString()};
  AnovaRow b{QString(), anovaNum(out.ssb), anovaNum(out.dfb) + QStringLiteral("(行-1)"),
             anovaMsCell(out.ssb, out.dfb, msb, true), QString()};
  AnovaRow res{QString(), anovaNum(out.ssres), anovaNum(out.dfres) + QStringLiteral("([行-1]×[列-1])"),
               anovaMsCell(out.ssres, out.dfres, msres, true), QString()};
  // The F cells wait until the residual row is built, since that is what fills msres, the
  // denominator of both.
  a[4] = anovaFCell(msa, msres, true);
  b[4] = anovaFCell(msb, msres, true);
  out.rows = {a, b, res,
              AnovaRow{QString(), anovaNum(out.sstotal), anovaNum(out.dftotal) + QStringLiteral("(行×列-1)"), QString(),
                       QString()}};
  return out;
}

// The labels stand in the order in which the result rows are filled. Replicated has one more than
// the others, as its interaction is kept apart from the error within the cells.
AnovaTable twoWayHeadings(TwoWayDesign d) {
  const auto row = [](const QString& label) { return AnovaRow{label, QString(), QString(), QString(), QString()}; };
  AnovaTable t = {AnovaRow{QStringLiteral("変動因"), QStringLiteral("平方和"), QStringLiteral("自由度"),
                           QStringLiteral("平均平方"), QStringLiteral("F")}};
  switch (d) {
    case TwoWayDesign::Subjects:
      t.push_back(row(QStringLiteral("処理（列:cf練習）")));
      t.push_back(row(QStringLiteral("個体（行:被験体）")));
      t.push_back(row(QStringLiteral("残差")));
      t.push_back(row(QStringLiteral("全体")));
      break;
    case TwoWayDesign::Treatments:
      t.push_back(row(QStringLiteral("処理A(列:cf薬物）")));
      t.push_back(row(QStringLiteral("処理B（行:服用期間）")));
      t.push_back(row(QStringLiteral("残差")));
      t.push_back(row(QStringLiteral("全体")));
      break;
    case TwoWayDesign::Replicated:
      t.push_back(row(QStringLiteral("処理A(列:cf薬物）")));
      t.push_back(row(QStringLiteral("処理B（行:服用期間）")));
      t.push_back(row(QStringLiteral("A×B交互作用　　　　")));
      t.push_back(row(QStringLiteral("細胞内誤差         ")));
      t.push_back(row(QStringLiteral("全体")));
      break;
  }
  return t;
}

QString twoWayTitle(TwoWayDesign d) {
  if (d == TwoWayDesign::Replicated) return QStringLiteral("二元配置 処理×処理(実験セル内に被検体が複数配置される場合)　");
  return d == TwoWayDesign::Subjects
             ? QStringLiteral("二元配置 被験体×処理　")
             : QStringLiteral("二元配置 処理×処理(実験セル内に被検体が1名配置される場合)　");
}

void writeTwoWayLines(ResultsFile& out, TwoWayDesign d, const AnovaRegion& region, const AnovaTable& grid) {
  const bool subjects = d == TwoWayDesign::Subjects;
  out.line(numText(static_cast<long long>(region.firstItem)) + u'～' + numText(static_cast<long long>(region.lastItem)) +
           (subjects ? QStringLiteral("項目=試行、練習、疲労など") : QStringLiteral("項目=処理A水準")));
  out.line(numText(static_cast<long long>(region.firstRec)) + u'～' + numText(static_cast<long long>(region.lastRec)) +
           (subjects ? QStringLiteral("行=被験者") : QStringLiteral("行=処理B水準")));
  out.line(QString(28, u'-') + QStringLiteral("分散分析表") + QString(74, u'-'));
  out.line(QStringLiteral("変動因　  　　 　  平方和　  　　自由度          　 平均平方  　　　   　　　　F　　　"));
  out.line(QString(111, u'-'));
  const QString labels[] = {
      subjects ? QStringLiteral("処理(列：実験群)  ") : QStringLiteral("処理A：列 "),
      subjects ? QStringLiteral("個体(行：被験者)  ") : QStringLiteral("処理B：行  "),
      QStringLiteral("残差             "),
      QStringLiteral("     全体  　　　 "),
  };
  // Column widths for the sum of squares, the degrees of freedom, the mean square and F, in the
  // order of grid columns 1 to 4.
  const int widths[] = {11, 16, 26, 40};
  // There are four labels, so row 4 is the last; a shorter grid prints fewer lines.
  for (size_t r = 1; r <= 4 && r < grid.size(); ++r) {
    QString l = labels[r - 1];
    for (int c = 1; c <= 4; ++c) l += u' ' + anovaField(grid[r][static_cast<size_t>(c)].trimmed(), widths[c - 1]);
    out.line(l);
    if (r >= 3) out.line(QString(106, u'-'));
  }
}

}  // namespace vok
