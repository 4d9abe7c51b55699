/*
 * Checks the records of a three-factor crossed design, finds its levels and cell size, and
 * computes its sums of squares and table rows. crossedCells comes first: it turns the three texts
 * of each record into codes, counts records per cell and accepts only a complete design with equal
 * cells. Its result holds either a stop, with message, title and place, or the codes and levels.
 * crossedSums needs a result without a stop, because it indexes by the codes and divides by the
 * cell size; firstValues supplies its numbers. crossedEffects then builds the rows of the main
 * effects and two-way interactions, leaving the F cells blank.
 */
#include "stats/inference/ThreeWayCells.h"

#include <cmath>

#include "stats/ReportText.h"
#include "store/FormatPattern.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kGroupTitle = QStringLiteral("群分けﾃﾞｰﾀの見直し");
const QString kSubjectTitle = QStringLiteral("被験者番号項目の見直し");
const QString kCheck = QStringLiteral("ﾃﾞｰﾀをチェｯｸしなおしてください(");
const QString kUnequalTitle = QStringLiteral("セル内被験者数のみなおし");

// Counts by code (a, b, c), each index 0..max + 1 so that a walk can look
// one past the last code.
class CellCounts {
 public:
  // The largest codes allowed, 99 for each factor, make 101 * 101 * 101 = 1030301 counts, which
  // still fits the int product.
  CellCounts(int maxA, int maxB, int maxC)
      : na_(maxA + 2), nb_(maxB + 2), nc_(maxC + 2), n_(static_cast<size_t>(na_ * nb_ * nc_), 0) {}
  int& at(int a, int b, int c) { return n_[index(a, b, c)]; }
  // A read past the upper bounds gives 0, which the walks take as the end of a factor. at() has no
  // such check, so its codes must lie within the maxima given to the constructor.
  int get(int a, int b, int c) const { return a < na_ && b < nb_ && c < nc_ ? n_[index(a, b, c)] : 0; }

 private:
  size_t index(int a, int b, int c) const { return static_cast<size_t>((a * nb_ + b) * nc_ + c); }
  int na_, nb_, nc_;
  std::vector<int> n_;
};

// The number of consecutive codes 1, 2, ... for which count(code) is not 0.
template <class F>
int levels(F count) {
  // Stops at the first gap: codes 1, 2 and 4 give 2 levels, and crossedCells refuses the record
  // with the 4 afterwards.
  int n = 0;
  while (n < kMaxLevel && count(n + 1) != 0) ++n;
  return n;
}

}  // namespace

ThreeWayStop cellStop(const QString& start, const QString& title, int64_t rec, int item) {
  return ThreeWayStop{anovaCellMessage(start, rec, item, QStringLiteral(")。")), title, rec, item};
}

// Leaves the record empty, because a wrong shape belongs to the design as a whole and not to one
// record.
ThreeWayStop shapeStop(const QString& message, const QString& title, int item) {
  return ThreeWayStop{message, title, std::nullopt, item};
}

std::optional<ThreeWayStop> firstNonNumber(const AnovaCells& values, int64_t firstRec, int firstItem) {
  const std::optional<AnovaCellError> e = anovaFirstNonNumber(values);
  if (!e) return std::nullopt;
  // The row and column found are offsets within the region: with firstRec 5, row 2 is record 7.
  const int64_t rec = firstRec + e->row;
  const int item = firstItem + e->column;
  return ThreeWayStop{anovaCellMessage(e->start, rec, item, QStringLiteral(")。なおデータの範囲指定可能です。")),
                      QStringLiteral("ﾃﾞｰﾀの見直し"), rec, item};
}

QString codeOutsideStart() { return QStringLiteral("群分け項目ﾃﾞｰﾀに1から連続しない群番号を示すﾃﾞｰﾀがありました。") + kCheck; }

QString tooManyLevels(int factor) {
  return QStringLiteral("処理%1の水準数は99以下にしてください。").arg(QChar(u'A' + factor));
}

QString tooManyTitle(int factor) { return QStringLiteral("%1水準数多すぎる").arg(QChar(u'A' + factor)); }

CrossedCells crossedCells(const CrossedRequest& r, CrossedKind kind) {
  CrossedCells out;
  // Returns a copy of out with the stop set. Codes read before the stop may still be in it, so a
  // caller must look at stop before it uses anything else.
  const auto stop = [&out](ThreeWayStop s) {
    out.stop = std::move(s);
    return out;
  };
  // In this kind the third item numbers the subjects. That changes the messages and titles; the
  // limits on the codes stay the same.
  const bool subjects = kind == CrossedKind::Subjects;
  const int itemA = r.grpItem[0], itemB = r.grpItem[1], itemC = r.grpItem[2];
  const QString notNum = QStringLiteral("群分け項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。");
  const QString tooBig = QStringLiteral("群分け項目ﾃﾞｰﾀに255以上の群番号を示すﾃﾞｰﾀがありました。") + kCheck;
  const QString subjectOutside = QStringLiteral("被験者番号項目ﾃﾞｰﾀに1から連続しない番号を示すﾃﾞｰﾀがありました。") + kCheck;

  // Counting pass: the three texts of a record are numbers before any code
  // is weighed; a code is a whole number of 1..99 before it counts.
  int maxCode[3] = {0, 0, 0};
  out.codes.reserve(r.groups.size());
  for (size_t k = 0; k < r.groups.size(); ++k) {
    const int64_t rec = r.firstRec + static_cast<int64_t>(k);
    const auto& g = r.groups[k];
    if (!cellNumber(g[0]))
      return stop(cellStop(notNum + QStringLiteral("ﾃﾞｰﾀをチェｯｸしなおしてください｡空行は削除するか、データ範囲操作を行ってください。("),
                           kGroupTitle, rec, itemA));
    if (!cellNumber(g[1])) return stop(cellStop(notNum + kCheck, kGroupTitle, rec, itemB));
    if (!cellNumber(g[2])) {
      if (subjects)
        return stop(cellStop(QStringLiteral("被験者番号項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。") + kCheck, kSubjectTitle,
                             rec, itemC));
      return stop(cellStop(notNum + kCheck, kGroupTitle, rec, itemC));
    }
    double v[3];
    for (size_t c = 0; c < 3; ++c) v[c] = cellNumber(g[c]).value_or(0);
    // All three values meet this limit before any is rounded and held against kMaxLevel, so 300
    // gets the message about 255 and 120 the one about too many levels.
    if (v[0] >= 255) return stop(cellStop(tooBig, kGroupTitle, rec, itemA));
    if (v[1] >= 255) return stop(cellStop(tooBig, kGroupTitle, rec, itemB));
    if (v[2] >= 255) {
      if (subjects)
        return stop(cellStop(QStringLiteral("被験者番号項目ﾃﾞｰﾀに255以上のﾃﾞｰﾀがありました。") + kCheck, kSubjectTitle,
                             rec, itemC));
      return stop(cellStop(tooBig, kGroupTitle, rec, itemC));
    }
    std::array<int, 3> code{};
    for (size_t f = 0; f < 3; ++f) {
      // The limits apply to the rounded code: 99.4 passes as 99, and 0.4 becomes 0 and is refused.
      const double c = std::nearbyint(v[f]);
      const int factor = static_cast<int>(f);
      if (c > kMaxLevel) return stop(cellStop(tooManyLevels(factor) + u'(', tooManyTitle(factor), rec, r.grpItem[f]));
      if (c < 1) {
        if (subjects && f == 2) return stop(cellStop(subjectOutside, kSubjectTitle, rec, itemC));
        return stop(cellStop(codeOutsideStart(), kGroupTitle, rec, r.grpItem[f]));
      }
      code[f] = static_cast<int>(c);
      maxCode[f] = std::max(maxCode[f], code[f]);
    }
    out.codes.push_back(code);
  }
  // The table can only be sized once every record has been read. Its maxima come from the same
  // codes, which keeps each at() below within bounds.
  CellCounts count(maxCode[0], maxCode[1], maxCode[2]);
  for (const auto& c : out.codes) ++count.at(c[0], c[1], c[2]);

  // The shape: the cell of the first levels gives the cell size, the first
  // levels the numbers of levels, and every cell must hold that size.
  const bool replicated = kind == CrossedKind::Replicated;
  // Without records the table holds only zeros, so n is 0 and one of the two size tests below
  // stops the run.
  const int n = count.get(1, 1, 1);
  out.cellSize = n;
  if (replicated && n < 2)
    return stop(shapeStop(QStringLiteral("処理A水準1、処理B水準1、処理C水準1のセルに該当するデータが2以上ではありません。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                          kGroupTitle, itemB));
  if (!replicated && n != 1)
    return stop(shapeStop(QStringLiteral("処理A水準1、処理B水準1、処理C水準1のセルに該当するデータが1ではありません。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                          kGroupTitle, itemB));
  // Codes above 99 were refused at their records: no factor has more levels.
  const int nB = levels([&](int j) { return count.get(1, j, 1); });
  const int nC = levels([&](int k) { return count.get(1, 1, k); });
  const int nA = levels([&](int i) { return count.get(i, 1, 1); });
  out.levelsA = nA;
  out.levelsB = nB;
  out.levelsC = nC;

  // A walk tests its first position even when it is empty, and goes on
  // while the next one holds records; it returns the positions walked, or
  // -1 at a count other than n.
  const auto walk = [n](auto countAt) {
    // With n = 2, counts of 2, 2, 0 return 2, and counts of 2, 1 return -1.
    int p = 1;
    for (;;) {
      if (countAt(p) != n) return -1;
      if (countAt(p + 1) == 0) return p;
      ++p;
    }
  };
  // Every line of cells along B, then every line along C, must be as long as the edge counted
  // above. A missing last level makes the walk shorter, an extra one longer, and a gap is met as a
  // count of 0 or ends the walk early.
  for (int i = 1; i <= nA; ++i) {
    for (int k = 1; k <= nC; ++k) {
      const int walked = walk([&](int j) { return count.get(i, j, k); });
      if (walked < 0)
        return stop(shapeStop(replicated ? QStringLiteral("処理セル内の被験者数が一定ではありません。ﾃﾞｰﾀをチェｯｸしなおしてください。")
                                         : QStringLiteral("処理セル内の被験者数が1ではありません。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                              kUnequalTitle, itemB));
      if (walked != nB)
        return stop(shapeStop(QStringLiteral("処理B水準数が、処理A､又はC水準で異なります。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                              QStringLiteral("処理A水準数の見直し"), itemB));
    }
    for (int j = 1; j <= nB; ++j) {
      const int walked = walk([&](int k) { return count.get(i, j, k); });
      if (walked < 0)
        return stop(shapeStop(QStringLiteral("処理セル内の被験者数が同じではありません。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                              kUnequalTitle, itemB));
      if (walked != nC)
        return stop(shapeStop(QStringLiteral("処理C水準数が、処理A水準､又はB水準でで異なります。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                              QStringLiteral("処理B水準数の見直し"), itemB));
    }
  }
  // A record past the levels found belongs to no cell: it would be lost
  // from the table, or counted only in the total.
  const int last[3] = {nA, nB, nC};
  for (size_t k = 0; k < out.codes.size(); ++k)
    for (size_t f = 0; f < 3; ++f)
      if (out.codes[k][f] > last[f]) {
        const int64_t rec = r.firstRec + static_cast<int64_t>(k);
        if (subjects && f == 2) return stop(cellStop(subjectOutside, kSubjectTitle, rec, itemC));
        return stop(cellStop(codeOutsideStart(), kGroupTitle, rec, r.grpItem[f]));
      }
  // The values are tested last, so a fault in the codes or the shape is reported before a bad
  // value.
  if (auto e = firstNonNumber(r.values, r.firstRec, r.firstItem)) return stop(*e);
  return out;
}

// Takes the first column only. Each row must have at least one text, since front() on an empty row
// is undefined.
std::vector<double> firstValues(const AnovaCells& values) {
  std::vector<double> x;
  x.reserve(values.size());
  for (const auto& row : values) x.push_back(cellNumber(row.front()).value_or(0));
  return x;
}

// x must hold one value per record in the order of cells.codes, because the two are matched by
// index. The levels and the cell size must not be 0, as they are divisors below.
CrossedSums crossedSums(const CrossedCells& cells, const std::vector<double>& x) {
  const int nA = cells.levelsA, nB = cells.levelsB, nC = cells.levelsC;
  const double n = cells.cellSize;
  const auto at = [&](int i, int j, int k) { return static_cast<size_t>((i * nB + j) * nC + k); };
  // Cell totals, and from them the margins, all from zero in each run.
  std::vector<double> t(static_cast<size_t>(nA * nB * nC), 0.0);
  // The totals are of deviations from the mean: squares of values large
  // against their spread would lose their digits in the correction term.
  double centre = 0;
  for (double v : x) centre += v;
  if (!x.empty()) centre /= static_cast<double>(x.size());
  CrossedSums s;
  double q = 0;
  for (size_t r = 0; r < x.size(); ++r) {
    const auto& c = cells.codes[r];
    const double d = x[r] - centre;
    // Codes start at 1 and the totals at 0. The checks in crossedCells keep each code within the
    // levels, and so this index within t.
    t[at(c[0] - 1, c[1] - 1, c[2] - 1)] += d;
    q += d * d;
  }
  std::vector<double> tA(static_cast<size_t>(nA), 0.0), tB(static_cast<size_t>(nB), 0.0), tC(static_cast<size_t>(nC), 0.0);
  std::vector<double> tAB(static_cast<size_t>(nA * nB), 0.0), tAC(static_cast<size_t>(nA * nC), 0.0),
      tBC(static_cast<size_t>(nB * nC), 0.0);
  double g = 0, cellSq = 0;
  for (int i = 0; i < nA; ++i)
    for (int j = 0; j < nB; ++j)
      for (int k = 0; k < nC; ++k) {
        const double v = t[at(i, j, k)];
        tA[static_cast<size_t>(i)] += v;
        tB[static_cast<size_t>(j)] += v;
        tC[static_cast<size_t>(k)] += v;
        tAB[static_cast<size_t>(i * nB + j)] += v;
        tAC[static_cast<size_t>(i * nC + k)] += v;
        tBC[static_cast<size_t>(j * nC + k)] += v;
        g += v;
        cellSq += v * v;
      }
  const auto sq = [](const std::vector<double>& v) {
    double s2 = 0;
    for (double e : v) s2 += e * e;
    return s2;
  };
  s.cells = static_cast<long long>(nA) * nB * nC;
  s.dfABC = static_cast<long long>(nA - 1) * (nB - 1) * (nC - 1);
  // g is 0 except for rounding, since the totals are of deviations; ct removes that remainder from
  // each sum.
  s.ct = g * g / (nA * nB * nC * n);
  s.st = q - s.ct;
  // Each squared total is divided by the number of values behind it. With 2, 3 and 2 levels and 2
  // records per cell, a total of A covers 3 * 2 * 2 = 12 values and one of AB covers 4.
  s.sa = sq(tA) / (nB * nC * n) - s.ct;
  s.sb = sq(tB) / (nA * nC * n) - s.ct;
  s.sc = sq(tC) / (nA * nB * n) - s.ct;
  // A two-way total also contains its main effects, so these must be computed first and taken out.
  // If eight single-record cells hold 1 at A1 and 3 at A2, sa is 32 / 4 = 8, the AB totals give 16
  // / 2 = 8, and sab is 0.
  s.sab = sq(tAB) / (nC * n) - s.ct - s.sa - s.sb;
  s.sac = sq(tAC) / (nB * n) - s.ct - s.sa - s.sc;
  s.sbc = sq(tBC) / (nA * n) - s.ct - s.sb - s.sc;
  // With one record per cell cellSq equals q, so sabc is then all that the other effects leave of
  // st.
  s.sabc = cellSq / n - s.ct - s.sa - s.sb - s.sc - s.sab - s.sbc - s.sac;
  return s;
}

// ms must point to at least six slots, filled in the order A, B, C, AB, AC, BC. sabc gets no row
// here.
AnovaTable crossedEffects(const CrossedCells& cells, const CrossedSums& s, std::optional<double>* ms) {
  const long long a = cells.levelsA - 1, b = cells.levelsB - 1, c = cells.levelsC - 1;
  return {threeWayHeadings(),
          threeWayRow(QStringLiteral("主効果A"), s.sa, a, ms[0]),
          threeWayRow(QStringLiteral("主効果B"), s.sb, b, ms[1]),
          threeWayRow(QStringLiteral("主効果C"), s.sc, c, ms[2]),
          threeWayRow(QStringLiteral("交互作用AB"), s.sab, a * b, ms[3]),
          threeWayRow(QStringLiteral("交互作用AC"), s.sac, a * c, ms[4]),
          threeWayRow(QStringLiteral("交互作用BC"), s.sbc, b * c, ms[5])};
}

AnovaRow threeWayRow(const QString& source, double ss, long long df, std::optional<double>& ms) {
  const QString p4 = QStringLiteral("#####0.0000");
  // The slot is emptied first so that no mean square of an earlier run stays in it. A factor with
  // one level has df 0: its MS cell stays blank, and threeWayF then gives its text instead of a
  // ratio.
  ms.reset();
  if (df != 0) ms = ss / static_cast<double>(df);
  return AnovaRow{source, right12(fmt(ss, p4)), right12(fmt(static_cast<double>(df), QStringLiteral("#####0"))),
                  ms ? right12(fmt(*ms, p4)) : QString(), QString()};
}

QString threeWayF(const std::optional<double>& num, const std::optional<double>& den) {
  // The tests for empty come before *den is read. Mean squares of 12 and 3 give 4.0000.
  if (!num || !den || *den == 0) return QStringLiteral("検定できない");
  return right12(fmt(*num / *den, QStringLiteral("#####0.0000")));
}

// The five headings stand in the order of the cells that threeWayRow fills; a change to one needs
// the same change in the other.
AnovaRow threeWayHeadings() {
  return AnovaRow{QStringLiteral("変動因"), QStringLiteral("平方和(SS)"), QStringLiteral("自由度(df)"),
                  QStringLiteral("平均平方(MS)"), QStringLiteral("F")};
}

}  // namespace vok
