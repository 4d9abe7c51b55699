/*
 * Counts pairs of item values into category tables and turns each table into a block of report
 * lines. crossTab hands crossBody to runAnalysis; crossBody reads the columns once, then for each
 * pair counts with countPair, formats with crossBlock and writes the lines to the results file.
 * crossBlock gets the test of the whole table from crossTest and that of single cells from make2x2
 * and chi2x2. Between pairs crossBody lets events run and asks for a stop, so a run can end with
 * some blocks already written.
 */
#include "stats/correlation/CrossTab.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Clock.h"
#include "stats/Probability.h"
#include "stats/ReportText.h"
#include "stats/correlation/Pearson.h"
#include "store/TextHelpers.h"

namespace vok {

// Halves go to the even number: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0, while 29.6 rounds up to
// 30. NaN is sorted out first, since it fails both comparisons and has no defined conversion to
// int.
int crossCategory(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 30) return 30;
  const double r = std::nearbyint(v);  // the default rounding: a half to even
  return r < 1 ? 0 : static_cast<int>(r);
}

CrossTable countPair(const std::vector<double>& x, const std::vector<double>& y) {
  CrossTable t;
  // Records are paired by position, and the shorter column sets how many are counted.
  const size_t n = std::min(x.size(), y.size());
  for (size_t k = 0; k < n; ++k) ++t.count[static_cast<size_t>(crossCategory(x[k]))][static_cast<size_t>(crossCategory(y[k]))];
  // The loops start at 1, so records with category 0 on either side stay in count but enter no
  // total and not n.
  for (size_t c = 1; c <= 30; ++c)
    for (size_t r = 1; r <= 30; ++r) {
      const int64_t v = t.count[c][r];
      t.rowTotal[r] += v;
      t.colTotal[c] += v;
      t.n += v;
      if (v != 0) {
        // C and R are the highest categories in use, not how many are used: columns 1 and 4 alone
        // give C = 4, with 2 and 3 kept as empty columns.
        t.C = std::max(t.C, static_cast<int>(c));
        t.R = std::max(t.R, static_cast<int>(r));
      }
    }
  return t;
}

Cell2x2 make2x2(const CrossTable& t, int i, int j) {
  const auto ci = static_cast<size_t>(i), rj = static_cast<size_t>(j);
  const int64_t a = t.count[ci][rj];
  // The cell is in both totals, so it is added back once for d. With a = 65, column total 185, row
  // total 595 and n = 1135: b = 120, c = 530, d = 1135 - 185 - 595 + 65 = 420.
  return {a, t.colTotal[ci] - a, t.rowTotal[rj] - a, t.n - t.colTotal[ci] - t.rowTotal[rj] + a};
}

Chi2x2 chi2x2(const Cell2x2& t) {
  Chi2x2 out;
  const int64_t a = t.a, b = t.b, c = t.c, d = t.d;
  // Past this point all four counts are nonzero, so no margin is 0 in the divisions below. The
  // zeros returned here are what crossBlock prints as "*".
  if (a == 0 || b == 0 || c == 0 || d == 0) return out;
  const double n = static_cast<double>(a + b + c + d);
  const double diff = static_cast<double>(a) * static_cast<double>(d) - static_cast<double>(b) * static_cast<double>(c);
  double dev = diff;
  // For a = d = 3 and b = c = 7, diff is -40 and n / 2 is 10, so dev is 30 and chi = 20 * 900 /
  // 10000 = 1.8. phi uses diff itself and keeps its sign: -0.4.
  if (a <= 5 || b <= 5 || c <= 5 || d <= 5) {
    // Yates: the correction never takes the difference past 0, so an
    // independent table stays at 0.
    dev = std::max(0.0, std::fabs(diff) - n / 2);
  }
  const double margins = static_cast<double>(a + b) * static_cast<double>(c + d) * static_cast<double>(a + c) *
                         static_cast<double>(b + d);
  // The numerator is rounded to float before the division and the quotient again after it; without
  // these casts the last digits could differ.
  out.chi = static_cast<float>(static_cast<double>(static_cast<float>(n * dev * dev)) / margins);
  out.phi = static_cast<float>(static_cast<double>(static_cast<float>(diff)) / std::sqrt(margins));
  out.p = prbChi(out.chi, 1);
  return out;
}

CrossTest crossTest(const CrossTable& t) {
  CrossTest out;
  // An empty table has C and R at -1, so it passes this size check and gets the message for n = 0
  // instead.
  if (t.C > 5 || t.R > 16) {
    out.line = QStringLiteral("Data Aray too Large.Chi test Impossible");
    return out;
  }
  if (t.n == 0) {
    out.line = QStringLiteral("total nr=0.Chi test Impossible");
    return out;
  }
  // The sum is kept in float and rounded after each cell, so the row by row order can affect its
  // last digits.
  float chi = 0;
  for (int r = 1; r <= t.R; ++r)
    for (int c = 1; c <= t.C; ++c) {
      const auto ci = static_cast<size_t>(c), rj = static_cast<size_t>(r);
      const float expected =
          t.rowTotal[rj] == 0 || t.colTotal[ci] == 0
              ? 0.0f
              : static_cast<float>(static_cast<float>(t.rowTotal[rj]) / static_cast<float>(t.n) *
                                   static_cast<float>(t.colTotal[ci]));
      const int64_t observed = t.count[ci][rj];
      // One empty cell refuses the test of the whole table, and so does an unused category below
      // the highest one. chi is dropped and computed stays false.
      if (observed == 0 || expected == 0) {
        out.line = QStringLiteral("total logical value=0.Chi test Impossible");
        return out;
      }
      const double dv = static_cast<double>(static_cast<float>(observed)) - expected;
      chi = static_cast<float>(chi + dv * dv / expected);
    }
  out.df = (t.C - 1) * (t.R - 1);
  // A table with a single row or column has no degrees of freedom. Leaving here also keeps the
  // division by sqrt(df) below from dividing by 0; crossBlock still adds the empty line.
  if (out.df <= 0) return out;  // a void line
  out.computed = true;
  out.chi = chi;
  // With chi = 12, n = 100 and df = 4 this is sqrt(12 / (100 * 2)) = 0.245.
  out.phi = std::sqrt(static_cast<double>(chi) / (static_cast<double>(t.n) * std::sqrt(static_cast<double>(out.df))));
  out.p = prbChi(chi, out.df);
  out.line = QStringLiteral("---Chi-Square=") + numText(static_cast<double>(chi), 7) + QStringLiteral("---Df=") +
             numText(static_cast<long long>(out.df)) + QStringLiteral("---Phi=") + numText(out.phi) +
             QStringLiteral("---P=") + numText(out.p);
  return out;
}

namespace {

QString rep(const QString& s, int k) { return k > 0 ? s.repeated(k) : QString(); }

// A count right-aligned in w with its bar; five digits and more stand
// alone, without either.
QString countField(int64_t v, int w) {
  // In width 4 a count of 12345 fills the five places that a shorter count takes with its bar, so
  // the columns stay aligned.
  const QString t = QString::number(v);
  return t.size() < 5 ? padR(t, w) + u'|' : t;
}

// A category heading: right-aligned in w, "+" after 30 (which holds the
// larger values too), and the bar.
QString heading(int c, int w) { return padR(QString::number(c) + (c == 30 ? QStringLiteral("+") : QString()), w) + u'|'; }

QString label(int r, int w) { return padR(QString::number(r), w); }

// count / of as a percentage; 0 when of is 0.
QString pct(int64_t count, int64_t of) {
  // An empty row or column in the middle of the table has a total of 0, and its percentages are
  // printed as 0 rather than as NaN.
  const float v = of == 0 ? 0.0f : static_cast<float>(static_cast<double>(count) / static_cast<double>(of) * 100);
  return fmtNum(v, 3, 1);
}

QString pairLine(const Program& p, int a, int b) {
  const auto& names = p.store.layout.itemName;
  return QStringLiteral("■") + numText(static_cast<long long>(a)) + u':' + names[static_cast<size_t>(a)].left(10) +
         QStringLiteral("×") + numText(static_cast<long long>(b)) + u':' + names[static_cast<size_t>(b)].left(10);
}

// A fixed example that explains the cell tests; its figures do not come from the data. In the
// terms of Cell2x2 they are a = 65, c = 530, b = 120 and d = 420.
const char16_t* const kLegend[] = {
    u"集計表各ｾﾙ頻度 VS.その他ｶﾃｺﾞﾘ計2×2分割表(例)によるｶｲ自乗値と連関値",
    u"                            (頻度５以下の場合はｲｪﾂの修正値)",
    u"例      | ｶﾃｺﾞﾘH| H以外|",
    u" -----------------------",
    u"  ｶﾃｺﾞﾘv|     65|   530|",
    u" -----------------------",
    u"\u3000 V以外|  \u3000120|   420|",
    u" ------------------------",
};

}  // namespace

// Builds the block from top to bottom: counts with percentages of n, percentages of the row
// totals, percentages of the column totals, then the cell tests. The loops over r and c run to R
// and C, so empty categories below these get their lines too.
QStringList crossBlock(const Program& p, int a, int b, const CrossTable& t) {
  QStringList L;
  L << pairLine(p, a, b);
  const CrossTest test = crossTest(t);
  // C and R are -1 here, so there is no table to draw and the refusal from crossTest follows the
  // pair line directly.
  if (t.n == 0) {
    L << test.line;
    return L;
  }
  const int C = t.C, R = t.R;
  const auto cnt = [&t](int c, int r) { return t.count[static_cast<size_t>(c)][static_cast<size_t>(r)]; };
  const auto rowT = [&t](int r) { return t.rowTotal[static_cast<size_t>(r)]; };
  const auto colT = [&t](int c) { return t.colTotal[static_cast<size_t>(c)]; };
  QString s;

  // Counts and percentages of the grand total.
  L << rep(QStringLiteral("-"), 5 * C + 10);
  s = QStringLiteral("    |");
  for (int c = 1; c <= C; ++c) s += heading(c, 4);
  L << s + QStringLiteral("   計");
  L << rep(QStringLiteral("----+"), C + 2);
  for (int r = 1; r <= R; ++r) {
    s = label(r, 4) + u'|';
    // q collects the percentages while s collects the counts, so that each percentage stands under
    // its count on the next line.
    QString q = QStringLiteral("     ");
    for (int c = 1; c <= C; ++c) {
      s += countField(cnt(c, r), 4);
      q += pct(cnt(c, r), t.n);
    }
    L << s + countField(rowT(r), 4) << q + pct(rowT(r), t.n) << rep(QStringLiteral("････+"), C + 2);
  }
  s = QStringLiteral("計  |");
  QString q = QStringLiteral("     ");
  for (int c = 1; c <= C; ++c) {
    s += countField(colT(c), 4);
    q += pct(colT(c), t.n);
  }
  L << s + fmtNum(static_cast<double>(t.n), 4, 0).chopped(1) + u'|' << q + QStringLiteral("     ");
  L << rep(QStringLiteral("-----"), C + 2) << test.line << QString();

  // Percentages of the row totals.
  L << QStringLiteral("横合計に対する各カテゴリー％") << rep(QStringLiteral("-"), 6 * (C + 2));
  s = QStringLiteral("     |");
  for (int c = 1; c <= C; ++c) s += heading(c, 5);
  L << s + QStringLiteral("   Ｎ|") << rep(QStringLiteral("-----+"), C + 2);
  for (int r = 1; r <= R; ++r) {
    s = label(r, 5) + u'|';
    // The divisor is the total of this row, which makes the filled cells of a row add up to 100
    // but for rounding.
    for (int c = 1; c <= C; ++c) s += pct(cnt(c, r), rowT(r)) + u'|';
    L << s + countField(rowT(r), 5) << rep(QStringLiteral("-----+"), C + 2);
  }
  L << QString() << QString();

  // Percentages of the column totals.
  L << QStringLiteral("縦計に対する各カテゴリー％") << rep(QStringLiteral("-"), 6 * (C + 1));
  s = QStringLiteral("     |");
  for (int c = 1; c <= C; ++c) s += heading(c, 5);
  L << s << rep(QStringLiteral("-----+"), C + 1);
  for (int r = 1; r <= R; ++r) {
    s = label(r, 5) + u'|';
    // Here the divisor changes with c, so it is the cells down a column that add up to 100.
    for (int c = 1; c <= C; ++c) s += pct(cnt(c, r), colT(c)) + u'|';
    L << s << rep(QStringLiteral("-----+"), C + 1);
  }
  s = QStringLiteral("Ｎ   |");
  for (int c = 1; c <= C; ++c) s += countField(colT(c), 5);
  L << s << rep(QStringLiteral("-----+"), C + 1);

  // The 2 x 2 test of every cell.
  for (const char16_t* line : kLegend) L << QString::fromUtf16(line);
  L << rep(QStringLiteral("-"), 7 * (C + 1));
  s = QStringLiteral("      |");
  for (int c = 1; c <= C; ++c) s += heading(c, 6);
  L << s << rep(QStringLiteral("------+"), C + 1);
  for (int r = 1; r <= R; ++r) {
    QString x2 = label(r, 2) + QStringLiteral("  X2|"), ph = QStringLiteral("   Phi|"), pr = QStringLiteral("     p|"),
            bar = QStringLiteral("------+");
    for (int c = 1; c <= C; ++c) {
      const Chi2x2 v = chi2x2(make2x2(t, c, r));
      // Both are 0 when a count of the 2 x 2 table is 0, and also when the table is exactly
      // independent; either way chi and p show "*". When only the correction brings chi to 0, phi
      // is not 0 and the figures are printed.
      const bool none = v.chi == 0 && v.phi == 0;
      x2 += (none ? QStringLiteral("     *") : fmtNum(v.chi, 3, 2)) + u'|';
      ph += fmtNum(v.phi, 2, 3) + u'|';
      pr += (none ? QStringLiteral("     *") : fmtNumDbl(v.p, 0, 5)) + u'|';
      bar += QStringLiteral("------+");
    }
    L << x2 << ph << pr << bar;
  }
  return L;
}

// Within one group g2 is a copy of g1, and b > a drops both the item with itself and the reversed
// pair: items 1, 3, 5 give (1, 3), (1, 5), (3, 5).
std::vector<std::pair<int, int>> crossPairs(const CrossRequest& r) {
  const std::vector<int> g1 = groupList(r.marks, 1);
  const std::vector<int> g2 = r.betweenGroups ? groupList(r.marks, 2) : g1;
  std::vector<std::pair<int, int>> pairs;
  for (int a : g1)
    for (int b : g2)
      if (r.betweenGroups || b > a) pairs.emplace_back(a, b);
  return pairs;
}

// hooks.tell and hooks.pump may be empty, but hooks.stopped is called without a test and must be
// set.
AnalysisEnd crossBody(Program& p, const CrossRequest& r, const RecordRange& range, ResultsFile& out,
                      const AnalysisHooks& hooks) {
  const QDateTime now = localNow();
  const QString head = QStringLiteral("クロス集計\r\nﾌｧｲﾙ名:") + p.store.dataPath + QStringLiteral("\r\n") +
                       now.date().toString(QStringLiteral("MM-dd-yyyy")) + u' ' +
                       now.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("\r\n");
  if (hooks.tell) hooks.tell(head, QString());
  const std::vector<std::pair<int, int>> pairs = crossPairs(r);
  // Every item that takes part is read once.
  std::vector<int> items;
  // An item usually occurs in several pairs; the search keeps it in the list once, at its first
  // place.
  for (const auto& [a, b] : pairs)
    for (int i : {a, b})
      if (std::find(items.begin(), items.end(), i) == items.end()) items.push_back(i);
  bool failed = false;
  const std::vector<std::vector<double>> cols = readColumns(p, items, range.first, range.last, &failed);
  // The columns are read before the first block, so a failed read ends the run with no block
  // written.
  if (failed) return AnalysisEnd::Failed;
  // The position of an item in items is its index in cols. Only items of some pair may be asked
  // for, as the end position would index past the columns.
  const auto column = [&](int i) -> const std::vector<double>& {
    return cols[static_cast<size_t>(std::find(items.begin(), items.end(), i) - items.begin())];
  };
  const auto say = [&](int a, int b, const QString& what) {
    if (hooks.tell)
      hooks.tell(head + pairLine(p, a, b) + QStringLiteral("\r\n"), QStringLiteral("ｺｳﾓｸ") + numText(static_cast<long long>(a)) +
                                                                          QStringLiteral("と") +
                                                                          numText(static_cast<long long>(b)) + what);
  };
  // The steps of each first item: one per pair and one after the last,
  // each letting the events run and asking for the stop first; a step
  // after a pair says it is finished.
  const std::vector<int> g1 = groupList(r.marks, 1);
  const std::vector<int> g2 = r.betweenGroups ? groupList(r.marks, 2) : g1;
  for (int a : g1) {
    // Each pass of the inner loop first reports the pair before, then computes the next. The pass
    // after the last pair has nothing to compute: it reports that pair and leaves.
    auto next = g2.begin();
    int done = -1;  // the second item of the pair just computed
    for (;;) {
      if (hooks.pump) hooks.pump();
      // The stop is tested before the finished message, so a stop asked for during a pair ends the
      // run without that message, though the pair's block has been passed to out.
      if (hooks.stopped()) return AnalysisEnd::Stopped;
      if (done >= 0) say(a, done, QStringLiteral("のｸﾛｽ終了"));
      // The same rule as b > a in crossPairs, applied again on each pass, so the pairs computed
      // are those whose columns were read. The highest item finds no partner and its column is not
      // asked for.
      if (!r.betweenGroups)
        while (next != g2.end() && *next <= a) ++next;
      if (next == g2.end()) break;
      const int b = *next++;
      const CrossTable t = countPair(column(a), column(b));
      say(a, b, QStringLiteral("のｸﾛｽ実行中"));
      for (const QString& line : crossBlock(p, a, b, t)) out.line(line);
      // Checked after each block, so a failed write ends the run before the next pair is counted.
      if (!out.ok()) return AnalysisEnd::Failed;
      done = b;
    }
  }
  return AnalysisEnd::Done;
}

AnalysisRun crossTab(Program& p, const CrossRequest& r, const QString& folder, bool fresh, const AnalysisHooks& hooks) {
  Analysis a;
  a.title = QStringLiteral("クロス集計");
  a.range = RangeRule::AnyRange;
  a.trailer = false;
  // The lambda holds references to the arguments of this call, so it must not be run after
  // crossTab has returned.
  a.block = [&](ResultsFile& out, const RecordRange& range) { return crossBody(p, r, range, out, hooks); };
  return runAnalysis(p, a, folder, fresh);
}

}  // namespace vok
