/*
 * Analyses two crossed factors with two or more records in each cell. groupLevels turns the two
 * group texts of a record into level codes and refuses a design whose cells are not equally
 * filled; replicated sorts the values into cells by those codes and derives the sums of squares;
 * writeReplicatedLines prints the cell totals and the table. They run in that order: replicated
 * indexes by the codes and divides by the counts, so it needs a GroupLevels without a refusal.
 */
#include "stats/inference/TwoWayReplicated.h"

#include <cmath>

#include "stats/ReportText.h"
#include "stats/inference/TwoWay.h"
#include "store/FormatPattern.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kReplicatedGroupTitle = QStringLiteral("群分けﾃﾞｰﾀの見直し");

QString at(int64_t rec, int item) {
  return QStringLiteral("(") + numText(static_cast<long long>(rec)) + QStringLiteral("記録") +
         numText(static_cast<long long>(item)) + QStringLiteral("項目)。");
}

// R(w, t): t right-aligned in w characters, never cut; a text as wide as
// its column or wider gets a blank before it, so that two numbers never
// read as one.
QString r(int w, const QString& t) { return t.size() >= w ? u' ' + t : padR(t, w); }

}  // namespace

// Both group lists must be equally long, as the length of groupA drives the loops. The records are
// counted per pair of codes first, and the shape is then read off the counts.
GroupLevels groupLevels(const std::vector<QString>& groupA, const std::vector<QString>& groupB, int64_t firstRec,
                        int grpItemA, int grpItemB) {
  GroupLevels g;
  // Returns a copy of g as it stands, perhaps with some codes already collected, so a caller must
  // look at refusal before using the rest.
  const auto refuse = [&g](QString message, QString title, int64_t rec, int item) {
    g.refusal = GroupRefusal{std::move(message), std::move(title), rec, item};
    return g;
  };
  const QString notNum = QStringLiteral("群分け項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください");
  const QString tooBig = QStringLiteral("群分け項目ﾃﾞｰﾀに255以上の群番号を示すﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください");
  // Indexed by the codes themselves, with index 0 unused. 254.6 passes the test against 255 below
  // and rounds to 255, which is still the last index.
  std::vector<std::vector<int>> count(256, std::vector<int>(256, 0));
  const size_t rows = groupA.size();
  for (size_t k = 0; k < rows; ++k) {
    const int64_t rec = firstRec + static_cast<int64_t>(k);
    if (!cellNumber(groupA[k]))
      return refuse(notNum + QStringLiteral("｡空行は削除するか、データ範囲操作を行ってください。") + at(rec, grpItemA),
                    kReplicatedGroupTitle, rec, grpItemA);
    if (!cellNumber(groupB[k])) return refuse(notNum + at(rec, grpItemB), kReplicatedGroupTitle, rec, grpItemB);
    const double va = cellNumber(groupA[k]).value_or(0), vb = cellNumber(groupB[k]).value_or(0);
    if (va >= 255) return refuse(tooBig + at(rec, grpItemA), kReplicatedGroupTitle, rec, grpItemA);
    if (vb >= 255) return refuse(tooBig + at(rec, grpItemB), kReplicatedGroupTitle, rec, grpItemB);
    // A code below 1 has no cell: refused where it stands, before a large
    // negative value meets a whole number it does not fit.
    const double na = std::nearbyint(va), nb = std::nearbyint(vb);
    // The test is on the rounded code: 0.6 counts as level 1, while 0.4 becomes 0 and is refused.
    if (na < 1) return refuse(notNum + at(rec, grpItemA), kReplicatedGroupTitle, rec, grpItemA);
    if (nb < 1) return refuse(notNum + at(rec, grpItemB), kReplicatedGroupTitle, rec, grpItemB);
    const int ca = static_cast<int>(na), cb = static_cast<int>(nb);
    g.codeA.push_back(ca);
    g.codeB.push_back(cb);
    ++count[static_cast<size_t>(ca)][static_cast<size_t>(cb)];
  }
  // A first cell with too few records has no single record to blame, so the stop names the one
  // after the last.
  const int64_t after = firstRec + static_cast<int64_t>(rows);
  // Cell (1, 1) is the yardstick: its count is the size every other cell must match, and the
  // levels are counted along its row and its column up to the first empty cell.
  g.n = count[1][1];
  if (g.n < 2)
    return refuse(QStringLiteral("処理A水準1、処理B水準1のセルに該当するデータが1以下です。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                  kReplicatedGroupTitle, after, grpItemB);
  while (g.a + 1 < 256 && count[static_cast<size_t>(g.a + 1)][1] > 0) ++g.a;
  while (g.b + 1 < 256 && count[1][static_cast<size_t>(g.b + 1)] > 0) ++g.b;
  const QString unequal = QStringLiteral("処理セル内の被験者数が同じではありません。ﾃﾞｰﾀをチェｯｸしなおしてください。");
  const QString unequalTitle = QStringLiteral("セル内被験者数のみなおし");
  // Walks the levels of A within each level of B up to the first empty cell, so k - 1 is the
  // number filled. With g.a = 3 and only levels 1 and 2 present at j = 2, k stops at 3 and 2
  // differs from 3.
  for (int j = 1; j <= g.b; ++j) {
    int k = 1;
    for (; k < 256 && count[static_cast<size_t>(k)][static_cast<size_t>(j)] > 0; ++k)
      if (count[static_cast<size_t>(k)][static_cast<size_t>(j)] != g.n) return refuse(unequal, unequalTitle, j, grpItemB);
    if (k - 1 != g.a)
      return refuse(QStringLiteral("処理A水準数が、処理B水準で異なります。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                    QStringLiteral("処理A水準数の見直し"), j, grpItemB);
  }
  // The same walk the other way round finds a level of A that goes on past g.b, which the loop
  // above cannot see as it ends at g.b.
  for (int i = 1; i <= g.a; ++i) {
    int k = 1;
    for (; k < 256 && count[static_cast<size_t>(i)][static_cast<size_t>(k)] > 0; ++k)
      if (count[static_cast<size_t>(i)][static_cast<size_t>(k)] != g.n) return refuse(unequal, unequalTitle, i, grpItemB);
    if (k - 1 != g.b)
      return refuse(QStringLiteral("処理B水準数が、処理A水準で異なります。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                    QStringLiteral("処理B水準数の見直し"), i, grpItemB);
  }
  // A record outside the levels found would enter the sums unseen.
  for (size_t k = 0; k < rows; ++k) {
    const int64_t rec = firstRec + static_cast<int64_t>(k);
    // Catches codes behind a gap: with levels 1, 2 and 4 of A the count stops at 2, and the
    // records coded 4 are refused here.
    if (g.codeA[k] > g.a) return refuse(notNum + at(rec, grpItemA), kReplicatedGroupTitle, rec, grpItemA);
    if (g.codeB[k] > g.b) return refuse(notNum + at(rec, grpItemB), kReplicatedGroupTitle, rec, grpItemB);
  }
  return g;
}

// values runs parallel to the codes in g, one text per record. A text that is not a number would
// enter as 0, so the values have to be checked before the call.
ReplicatedResult replicated(const GroupLevels& g, const std::vector<QString>& values) {
  ReplicatedResult res;
  const int a = g.a, b = g.b, n = g.n;
  res.a = a;
  res.b = b;
  res.n = n;
  // One row and one column more than the levels: cells[i][b] totals level i of A, cells[a][j]
  // level j of B, and cells[a][b] everything.
  res.cells.assign(static_cast<size_t>(a + 1), std::vector<double>(static_cast<size_t>(b + 1), 0));
  // The printed totals are of the values; the sums of squares come from
  // the totals of their deviations from the mean (d), since squares of
  // values large against their spread lose their digits in the correction
  // term.
  std::vector<std::vector<double>> d = res.cells;
  auto& c = res.cells;
  std::vector<double> x(values.size());
  double centre = 0;
  for (size_t k = 0; k < values.size(); ++k) centre += x[k] = cellNumber(values[k]).value_or(0);
  if (!x.empty()) centre /= static_cast<double>(x.size());
  double s2 = 0;
  for (size_t k = 0; k < x.size(); ++k) {
    const auto i = static_cast<size_t>(g.codeA[k] - 1), j = static_cast<size_t>(g.codeB[k] - 1);
    c[i][j] += x[k];
    d[i][j] += x[k] - centre;
    s2 += (x[k] - centre) * (x[k] - centre);
  }
  const auto A = static_cast<size_t>(a), B = static_cast<size_t>(b);
  // The corner is summed last and from the row totals alone; adding the column totals as well
  // would count each value twice.
  for (auto* m : {&c, &d}) {
    auto& e = *m;
    for (size_t j = 0; j < B; ++j)
      for (size_t i = 0; i < A; ++i) e[A][j] += e[i][j];
    for (size_t i = 0; i < A; ++i)
      for (size_t j = 0; j < B; ++j) e[i][B] += e[i][j];
    for (size_t i = 0; i < A; ++i) e[A][B] += e[i][B];
  }
  const double t = d[A][B];
  const double k = t * t / (a * b * n);
  res.ssTotal = s2 - k;
  double sb = 0, sa = 0, sc = 0;
  for (size_t j = 0; j < B; ++j) sb += d[A][j] * d[A][j];
  for (size_t i = 0; i < A; ++i) sa += d[i][B] * d[i][B];
  for (size_t i = 0; i < A; ++i)
    for (size_t j = 0; j < B; ++j) sc += d[i][j] * d[i][j];
  // Each squared total is divided by the number of values in it. Cells of (1, 3), (3, 5) at A1 and
  // (5, 7), (11, 13) at A2 have mean 6 and deviation totals -8, -4, 0, 12. That gives ssB = 128 /
  // 4 = 32, ssA = 288 / 4 = 72 and ssCells = 224 / 2 = 112, hence ssAB = 8, and with a total of
  // 120 an error of 8.
  res.ssB = sb / (n * a) - k;
  res.ssA = sa / (n * b) - k;
  const double ssCells = sc / n - k;
  res.ssAB = ssCells - (res.ssA + res.ssB);
  res.ssErr = res.ssTotal - ssCells;
  const long long dfA = a - 1, dfB = b - 1, dfAB = dfA * dfB, dfErr = static_cast<long long>(a) * b * (n - 1);
  std::optional<double> msA, msB, msAB, msErr;
  AnovaRow ra{QString(), anovaNum(res.ssA), anovaNum(dfA), QString(), QString()};
  AnovaRow rb{QString(), anovaNum(res.ssB), anovaNum(dfB), QString(), QString()};
  AnovaRow rab{QString(), anovaNum(res.ssAB), anovaNum(dfAB), QString(), QString()};
  AnovaRow re{QString(), anovaNum(res.ssErr), anovaNum(dfErr), QString(), QString()};
  const auto ms = [](double ss, long long df, std::optional<double>& out) {
    out.reset();
    if (df != 0) out = ss / static_cast<double>(df);
    return out ? anovaNum(*out) : QString();
  };
  ra[3] = ms(res.ssA, dfA, msA);
  rb[3] = ms(res.ssB, dfB, msB);
  rab[3] = ms(res.ssAB, dfAB, msAB);
  re[3] = ms(res.ssErr, dfErr, msErr);
  // Needs msErr, so it may only be called after the error row has its mean square. An F that
  // cannot be formed leaves 0 in out, and only the text tells it from a real 0.
  const auto f = [&msErr](const std::optional<double>& m, double& out) {
    out = 0;
    if (!m || !msErr || *msErr == 0) return QStringLiteral("検定できない");
    out = *m / *msErr;
    return anovaNum(out);
  };
  ra[4] = f(msA, res.fA);
  rb[4] = f(msB, res.fB);
  rab[4] = f(msAB, res.fAB);
  res.rows = {ra, rb, rab, re,
              AnovaRow{QString(), anovaNum(res.ssTotal), anovaNum(static_cast<long long>(a) * b * n - 1), QString(),
                       QString()}};
  return res;
}

QString replicatedTitle() { return twoWayTitle(TwoWayDesign::Replicated); }

void writeReplicatedLines(ResultsFile& out, const ReplicatedItems& it, const ReplicatedResult& res) {
  const QString f7 = QStringLiteral("#######.000"), f5 = QStringLiteral("#####.000#"), f4 = QStringLiteral("####"),
                f3 = QStringLiteral("#####.000");
  const auto nt = [](int v) { return numText(static_cast<long long>(v)); };
  out.line(QStringLiteral("分析項目=") + nt(it.anaItem) + u':' + it.nameAna);
  out.line(QStringLiteral("処理A水準指定項目=") + nt(it.grpItemA) + u':' + it.nameA);
  out.line(QStringLiteral("処理B水準指定項目=") + nt(it.grpItemB) + u':' + it.nameB);
  out.line(QStringLiteral("セル内合計(被験体数=") + nt(res.n) + u')');
  const int a = res.a, b = res.b;
  const QString cellRule((a + 1) * 10, u'-');
  out.line(cellRule);
  // Prints the cells turned round: a line per level of B, a column per level of A. The last column
  // and the last line hold the totals, set off by the bar and the rule.
  for (int j = 0; j <= b; ++j) {
    QString l;
    for (int i = 0; i <= a; ++i) {
      l += r(10, fmt(res.cells[static_cast<size_t>(i)][static_cast<size_t>(j)], f3));
      if (i == a - 1) l += u'┃';
    }
    out.line(l);
    if (j == b - 1) out.line(cellRule);
  }
  out.line(cellRule);
  out.line(QString(28, u'-') + QStringLiteral("分散分析表") + QString(23, u'-'));
  out.line(QStringLiteral("変動因　  　　 　    平方和 自由度      平均平方    　   　　F　　　"));
  out.line(QString(60, u'-'));
  const long long dfA = a - 1, dfB = b - 1, dfAB = dfA * dfB, dfErr = static_cast<long long>(a) * b * (res.n - 1);
  // A mean square or F that cannot be formed is left blank.
  const auto ms = [&](double ss, long long df) { return df == 0 ? QString() : fmt(ss / static_cast<double>(df), f7); };
  // Repeats the conditions under which replicated found no F, because the stored 0 alone would
  // print as a number.
  const auto fText = [&](double f, long long df) {
    return df == 0 || dfErr == 0 || res.ssErr == 0 ? QStringLiteral("検定できない") : fmt(f, f5);
  };
  const auto row = [&](const QString& label, double ss, long long df, double f, const QString& tail) {
    out.line(label + r(13, fmt(ss, f7)) + r(6, fmt(static_cast<double>(df), f4)) + r(13, ms(ss, df)) +
             r(13, fText(f, df)) + tail);
  };
  row(QStringLiteral("処理A       "), res.ssA, dfA, res.fA, QStringLiteral("=処理A平均平方/セル内誤差平均平方"));
  row(QStringLiteral("処理B       "), res.ssB, dfB, res.fB, QStringLiteral("=処理B平均平方/セル内誤差平均平方"));
  row(QStringLiteral("交互作用A×B "), res.ssAB, dfAB, res.fAB, QStringLiteral("=交互作用AB平均平方/セル内誤差平均平方"));
  out.line(QStringLiteral("セル内誤差   ") + r(13, fmt(res.ssErr, f7)) + r(6, fmt(static_cast<double>(dfErr), f4)) +
           r(13, ms(res.ssErr, dfErr)));
  out.line(QString(60, u'-'));
  out.line(QStringLiteral("全体        ") + r(13, fmt(res.ssTotal, f7)) +
           r(6, fmt(static_cast<double>(static_cast<long long>(a) * b * res.n - 1), f4)));
  out.line(QString());
}

}  // namespace vok
