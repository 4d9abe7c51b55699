#include "stats/inference/ThreeWayNested.h"

#include <cmath>

#include "stats/ReportText.h"
#include "store/TextHelpers.h"

namespace vok {

ThreeWayResult threeWayNested(const NestedRequest& r) {
  ThreeWayResult res;
  const auto stop = [&res](ThreeWayStop s) {
    res.stop = std::move(s);
    return res;
  };
  const QString groupTitle = QStringLiteral("群分けﾃﾞｰﾀの見直し");
  const QString blankRows = QStringLiteral("ﾃﾞｰﾀをチェｯｸしなおしてください｡空行は削除するか、データ範囲操作を行ってください。(");
  const int nB = r.lastItem - r.firstItem + 1;
  const int item = r.grpItem;
  // The cursor goes to the first data item too many.
  if (nB > kMaxLevel) return stop(shapeStop(tooManyLevels(1), tooManyTitle(1), r.firstItem + kMaxLevel));

  // Counting pass: the group code of a record, then its data items; the
  // subjects of a level numbered as they come.
  std::vector<int> code, subject;
  std::vector<int> subjects(kMaxLevel + 2, 0);
  for (size_t k = 0; k < r.groups.size(); ++k) {
    const int64_t rec = r.firstRec + static_cast<int64_t>(k);
    if (!cellNumber(r.groups[k]))
      return stop(cellStop(QStringLiteral("群分け項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。") + blankRows, groupTitle, rec, item));
    const double v = cellNumber(r.groups[k]).value_or(0);
    if (v >= 255)
      return stop(cellStop(QStringLiteral("群分け項目ﾃﾞｰﾀに255以上の群番号を示すﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください("),
                           groupTitle, rec, item));
    const double a = std::nearbyint(v);
    if (a > kMaxLevel) return stop(cellStop(tooManyLevels(0) + u'(', tooManyTitle(0), rec, item));
    if (a < 1) return stop(cellStop(codeOutsideStart(), groupTitle, rec, item));
    const auto level = static_cast<size_t>(a);
    if (subjects[level] == kMaxLevel) return stop(cellStop(tooManyLevels(2) + u'(', tooManyTitle(2), rec, item));
    for (size_t i = 0; i < r.values[k].size(); ++i) {
      if (!cellNumber(r.values[k][i]))
        return stop(cellStop(QStringLiteral("項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。") + blankRows, groupTitle, rec,
                             r.firstItem + static_cast<int>(i)));
      if (!valueInRange(cellNumber(r.values[k][i]).value_or(0)))
        return stop(cellStop(tooLargeStart(), tooLargeTitle(), rec, r.firstItem + static_cast<int>(i)));
    }
    code.push_back(static_cast<int>(a));
    subject.push_back(++subjects[level]);
  }

  // The shape: level 1 gives the subjects per level; every level of A
  // found holds as many.
  const int s = subjects[1];
  if (s == 0)
    return stop(shapeStop(QStringLiteral("処理A水準1、処理B水準1、処理C水準1のセルに該当するデータが1ではありません。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                          groupTitle, item));
  // Codes above 99 were refused at their records.
  int nA = 0;
  while (nA < kMaxLevel && subjects[static_cast<size_t>(nA + 1)] != 0) ++nA;
  for (int a = 1; a <= nA; ++a) {
    if (subjects[static_cast<size_t>(a)] < s)
      return stop(shapeStop(QStringLiteral("処理セル内の被験者数が1ではありません。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                            QStringLiteral("セル内被験者数のみなおし"), item));
    if (subjects[static_cast<size_t>(a)] > s)
      return stop(shapeStop(QStringLiteral("処理C水準数が、処理A水準､又はB水準でで異なります。ﾃﾞｰﾀをチェｯｸしなおしてください。"),
                            QStringLiteral("処理B水準数の見直し"), item));
  }
  // A record past the levels found would count in the total and the error
  // rows only.
  for (size_t k = 0; k < code.size(); ++k)
    if (code[k] > nA) return stop(cellStop(codeOutsideStart(), groupTitle, r.firstRec + static_cast<int64_t>(k), item));

  // Values: x(a, b, c) with the subject totals P(a, c) and the cell totals
  // T(a, b), every sum from zero.
  const auto A = static_cast<size_t>(nA), B = static_cast<size_t>(nB), S = static_cast<size_t>(s);
  // Held as deviations from the mean: squares of values large against
  // their spread would lose their digits in the correction terms.
  std::vector<double> x(A * B * S, 0.0);
  const auto at = [&](size_t a, size_t b, size_t c) { return (a * B + b) * S + c; };
  double centre = 0;
  for (size_t k = 0; k < code.size(); ++k)
    for (size_t b = 0; b < B; ++b) centre += cellNumber(r.values[k][b]).value_or(0);
  if (!code.empty() && B > 0) centre /= static_cast<double>(code.size() * B);
  double q = 0;
  for (size_t k = 0; k < code.size(); ++k)
    for (size_t b = 0; b < B; ++b) {
      const double v = cellNumber(r.values[k][b]).value_or(0) - centre;
      x[at(static_cast<size_t>(code[k] - 1), b, static_cast<size_t>(subject[k] - 1))] = v;
      q += v * v;
    }
  double sc = 0, sbc = 0, sumTa2 = 0, sumTab2 = 0, g = 0;
  std::vector<double> tB(B, 0.0);
  for (size_t a = 0; a < A; ++a) {
    double ta = 0, sq = 0, sumTb2 = 0, sumP2 = 0;
    for (size_t c = 0; c < S; ++c) {
      double p = 0;
      for (size_t b = 0; b < B; ++b) p += x[at(a, b, c)];
      sumP2 += p * p;
    }
    for (size_t b = 0; b < B; ++b) {
      double t = 0;
      for (size_t c = 0; c < S; ++c) {
        t += x[at(a, b, c)];
        sq += x[at(a, b, c)] * x[at(a, b, c)];
      }
      sumTb2 += t * t;
      tB[b] += t;
      ta += t;
    }
    const double cta = ta * ta / (nB * s);
    const double tw = sq - cta, bw = sumTb2 / s - cta, cw = sumP2 / nB - cta;
    sc += cw;
    sbc += tw - bw - cw;
    sumTa2 += ta * ta;
    sumTab2 += sumTb2;
    g += ta;
  }
  const double ct = g * g / (nA * nB * s);
  const double sa = sumTa2 / (nB * s) - ct;
  double sumB2 = 0;
  for (double t : tB) sumB2 += t * t;
  const double sb = sumB2 / (nA * s) - ct;
  const double sab = sumTab2 / s - ct - sa - sb;
  const double st = q - ct;
  const long long dfA = nA - 1, dfB = nB - 1, dfC = static_cast<long long>(nA) * (s - 1);
  std::optional<double> ms[6];
  AnovaTable& t = res.grid;
  t = {threeWayHeadings(),
       threeWayRow(QStringLiteral("主効果A"), sa, dfA, ms[0]),
       threeWayRow(QStringLiteral("主効果B"), sb, dfB, ms[1]),
       threeWayRow(QStringLiteral("交互作用AB"), sab, dfA * dfB, ms[2]),
       threeWayRow(QStringLiteral("個体差C"), sc, dfC, ms[3]),
       threeWayRow(QStringLiteral("交互作用BC"), sbc, dfC * dfB, ms[4]),
       threeWayRow(QStringLiteral("全体"), st, static_cast<long long>(nA) * nB * s - 1, ms[5])};
  t[6][3].clear();
  t[1][4] = threeWayF(ms[0], ms[3]);
  t[2][4] = threeWayF(ms[1], ms[4]);
  t[3][4] = threeWayF(ms[2], ms[4]);
  return res;
}

}  // namespace vok
