/*
 * Splits the values of tally items by group code, prints a table and pairwise t and F for each
 * item, and returns the figures for the distribution windows. For each item groupMeans reads the
 * records as texts and reduces them to one GroupStats, from which table, hand-over, t and F
 * section and summary are made. Arrays are indexed by the group code itself, and slot 0 is never
 * printed. The functions that print or hand over groups convert lastGroup to an unsigned bound, so
 * the -1 of an item without groups must be caught before they run.
 */
#include "stats/descriptive/GroupMeans.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "platform/Beep.h"
#include "speech/Talk.h"
#include "stats/ReportText.h"
#include "store/DataFile.h"
#include "store/FormatPattern.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {

// Works on a copy of the same length, so columns stay aligned. A minus sign or blank at the front
// stops the scan at once: "-05" comes back unchanged.
QString zeroBlank(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    if (c != u'0') break;
    c = u' ';
  }
  return out;
}

// S has divisor n, so N * S * S gives back a group's sum of squares. With both N 10, means 5 and 3
// and both S 2, V is 80 / 18 = 4.44, t is 2 / sqrt(0.2 * 4.44) = 2.12 and df is 18.
TTestPair tTestPair(double N1, double N2, double M1, double M2, double S1, double S2) {
  TTestPair r;
  if (N1 <= 1 || N2 <= 1 || S1 <= 0 || S2 <= 0) return r;
  r.computed = true;
  const double V = (N1 * S1 * S1 + N2 * S2 * S2) / (N1 + N2 - 2);
  r.t = (M1 - M2) / std::sqrt((1 / N1 + 1 / N2) * V);
  r.df = N1 + N2 - 2;
  // F compares the unbiased variances, the larger over the smaller.
  const double u1 = N1 * S1 * S1 / (N1 - 1), u2 = N2 * S2 * S2 / (N2 - 1);
  // The degrees of freedom must swap together with the variances. With N1 = 10, N2 = 6 and the
  // second variance larger, the text reads "5 / 9".
  const bool secondLarger = u2 > u1;
  r.F = secondLarger ? u2 / u1 : u1 / u2;
  const double dfNum = secondLarger ? N2 - 1 : N1 - 1, dfDen = secondLarger ? N1 - 1 : N2 - 1;
  r.dfText = QString::number(dfNum, 'g', 15) + QStringLiteral(" / ") + QString::number(dfDen, 'g', 15);
  return r;
}

// Both texts are read before anything is decided, so a record bad in both ways gets a kind of its
// own. Bad data hides the range check: a group value of 40 beside it gives DataBad, not BadGroup.
Classified classifyRecord(const GroupRecord& r) {
  Classified c;
  const std::optional<double> data = cellNumber(r.data.trimmed()), group = cellNumber(r.group.trimmed());
  if (!data && !group) {
    c.kind = GroupClass::BothBad;
  } else if (!data) {
    c.kind = GroupClass::DataBad;
  } else if (!group) {
    c.kind = GroupClass::GroupBad;
  } else {
    c.x = *data;
    c.gv = *group;
    // The range is checked before rounding, so 30.4 and -0.3 are refused. What passes rounds to
    // 0..30 and is a valid index into the arrays of GroupStats; 2.5 goes to group 2, 3.5 to group
    // 4.
    if (c.gv < 0 || c.gv > 30) {
      c.kind = GroupClass::BadGroup;
    } else {
      c.kind = GroupClass::Counted;
      c.g = static_cast<int>(std::nearbyint(c.gv));
    }
  }
  return c;
}

// Two passes are needed because the deviations use the finished means. cls keeps the counted
// records, so the second pass need not parse the texts again.
std::optional<GroupStats> groupStats(const std::vector<GroupRecord>& recs) {
  GroupStats s;
  std::vector<Classified> cls;
  cls.reserve(recs.size());
  std::array<bool, 31> seen{};
  for (const GroupRecord& r : recs) {
    const Classified c = classifyRecord(r);
    switch (c.kind) {
      case GroupClass::BothBad: ++s.nBothBad; break;
      case GroupClass::DataBad: ++s.nDataBad; break;
      case GroupClass::GroupBad: ++s.nGrpBad; break;
      case GroupClass::BadGroup: return std::nullopt;
      case GroupClass::Counted: {
        const auto g = static_cast<size_t>(c.g);
        // Without seen, the zeros the arrays start with would win: a group holding only -5 and -2
        // would get a maximum of 0.
        if (!seen[g] || c.x > s.max[g]) s.max[g] = c.x;
        if (!seen[g] || c.x < s.min[g]) s.min[g] = c.x;
        seen[g] = true;
        s.sum[g] += c.x;
        s.n[g] += 1;
        cls.push_back(c);
        break;
      }
    }
  }
  for (size_t g = 1; g <= 30; ++g) {
    // Skipping an empty group avoids a division by 0. With values in groups 1 and 4 only,
    // lastGroup becomes 4, and groups 2 and 3 still get columns of zeros.
    if (s.n[g] == 0) continue;
    s.mean[g] = s.sum[g] / s.n[g];
    s.lastGroup = static_cast<int>(g);
  }
  // The squared deviations from the means, in a pass of their own.
  for (const Classified& c : cls) {
    const auto g = static_cast<size_t>(c.g);
    s.sd[g] += (c.x - s.mean[g]) * (c.x - s.mean[g]);
  }
  for (size_t g = 0; g <= 30; ++g) {
    // Until here sd holds the sum of squares, so it is saved before being overwritten. Values 2, 4
    // and 6 give ss = 8, u = sqrt(8 / 2) = 2 and sd = sqrt(8 / 3) = 1.63. A single value leaves
    // both 0, and tTestPair then computes nothing for its group.
    const double ss = s.sd[g];
    s.sd[g] = s.u[g] = 0;
    if (s.n[g] > 1) {
      s.u[g] = std::sqrt(ss / (s.n[g] - 1));
      s.sd[g] = std::sqrt(ss / s.n[g]);
    }
  }
  return s;
}

namespace {

// Nine places for the row heads and nine for each group: two groups give 27 dashes.
QString dashLine(int lastGroup) { return QString(9 * (lastGroup + 1), u'-'); }

QString cell(double v, const QString& pattern) { return padR(fmt(v, pattern), 9); }

QString groupHeads(const GroupStats& s) {
  QString line;
  for (int g = 1; g <= s.lastGroup; ++g) line += cell(g, QStringLiteral("###0    |"));
  return line;
}

QString countText(int64_t n) { return numText(static_cast<long long>(n)) + u' '; }

}  // namespace

QStringList groupTable(const Program& p, int item, double grpItem, const GroupStats& s) {
  const ItemLayout& L = p.store.layout;
  // A number outside the layout gives an empty name instead of an index past itemName.
  const auto name = [&](int i) { return i >= 0 && i <= L.itemCount ? L.itemName[static_cast<size_t>(i)] : QString(); };
  const int gi = static_cast<int>(std::nearbyint(grpItem));
  const QString D = dashLine(s.lastGroup);
  QStringList t;
  t << QStringLiteral("群分割ﾃﾞｰﾀ項目") + numText(grpItem) + u':' + name(gi) << D
    << QStringLiteral("項目") + numText(static_cast<long long>(item)) + u':' + name(item).left(120) << D
    << padR(QStringLiteral("群|"), 9) + groupHeads(s) << D;
  // With blank set, the bar is added after zeroBlank has worked on the number alone; otherwise the
  // pattern brings its own bar.
  const auto row = [&](const QString& head, const std::array<double, 31>& v, const QString& pattern, bool blank) {
    QString line = padR(head, 9);
    for (size_t g = 1; g <= static_cast<size_t>(s.lastGroup); ++g)
      line += blank ? zeroBlank(fmt(v[g], pattern)) + u'|' : cell(v[g], pattern);
    return line;
  };
  t << row(QStringLiteral("total|"), s.sum, QStringLiteral("#######0|"), false)
    << row(QStringLiteral("N|"), s.n, QStringLiteral("#######0|"), false)
    << QString(8, u'･') + u'+' + QString(9 * s.lastGroup, u'･');
  // One pattern serves the five rows from Mean to Mini., so the extremes are sought over all their
  // figures.
  double lo = s.sd[1], hi = s.sd[1];
  for (size_t g = 1; g <= static_cast<size_t>(s.lastGroup); ++g) {
    for (double v : {s.sd[g], s.u[g], s.mean[g], s.max[g], s.min[g]}) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  const QString numPattern = numToText(hi, lo, 8);
  t << row(QStringLiteral("Mean|"), s.mean, numPattern, true) << row(QStringLiteral("SD|"), s.sd, numPattern, true)
    << row(QStringLiteral("u|"), s.u, numPattern, true) << row(QStringLiteral("Max.|"), s.max, numPattern, true)
    << row(QStringLiteral("Mini.|"), s.min, numPattern, true) << D
    << QStringLiteral("無回答者数 群不明＝") + countText(s.nGrpBad) + QStringLiteral(" ﾃﾞｰﾀ不適＝") + countText(s.nDataBad) +
           QStringLiteral("群不明かつﾃﾞｰﾀ不適＝") + countText(s.nBothBad)
    << QString();
  return t;
}

// Group g is set against the groups before it, so each pair appears once: group 3 gets two
// columns, for 1 and 2. A single group leaves only the heading.
QStringList tfSection(const GroupStats& s) {
  const QString D = dashLine(s.lastGroup);
  QStringList t;
  t << QStringLiteral("t値，F値") << D << QStringLiteral(" 群      |") + groupHeads(s)
    << u'-' + QStringLiteral("--------+").repeated(s.lastGroup + 1);
  for (size_t g = 2; g <= static_cast<size_t>(s.lastGroup); ++g) {
    QString tRow = padR(QStringLiteral("群") + QString::number(g) + QStringLiteral(" t|"), 9);
    QString dfRow = QStringLiteral("       df|"), fRow = QStringLiteral("        F|"), dfTextRow = dfRow;
    for (size_t k = 1; k < g; ++k) {
      // Group g goes in first, so a positive t means that the later group has the higher mean.
      const TTestPair r = tTestPair(s.n[g], s.n[k], s.mean[g], s.mean[k], s.sd[g], s.sd[k]);
      tRow += cell(r.t, QStringLiteral(" ###.000|"));
      // A pair without t has no df either.
      dfRow += r.computed ? cell(r.df, QStringLiteral("   ##0|")) : padR(QStringLiteral("**|"), 9);
      fRow += cell(r.F, QStringLiteral("###.#0|"));
      dfTextRow += padR(formatText(r.dfText, QStringLiteral("&   &|")).value_or(r.dfText), 9);
    }
    t << tRow << dfRow << fRow << dfTextRow << D;
  }
  t << QString();
  return t;
}

// Empty groups below lastGroup are spoken too, with a count of 0.
QString groupSummary(const Program& p, const GroupStats& s) {
  QString t;
  for (size_t g = 1; g <= static_cast<size_t>(s.lastGroup); ++g) {
    t += QStringLiteral("ｸﾞﾙｰﾌﾟ") + numText(static_cast<long long>(g)) + QStringLiteral("のデータ数は、") + numText(s.n[g]) +
         QStringLiteral("。平均は、") + numText(s.mean[g]) + QStringLiteral("。標準偏差は、") + numText(s.sd[g]) +
         QStringLiteral("。最大値は､") + numText(s.max[g]) + QStringLiteral("。最小値は、") + numText(s.min[g]) + u'。';
  }
  t += QStringLiteral("なお、ｸﾞﾙｰﾌﾟ不明データは") + numText(static_cast<long long>(s.nGrpBad)) +
       QStringLiteral("個。　データ不備が") + numText(static_cast<long long>(s.nDataBad)) +
       QStringLiteral("個。ｸﾞﾙｰﾌﾟ不明かつデータ不備が") + numText(static_cast<long long>(s.nBothBad)) +
       QStringLiteral("個ありました。");
  return t + p.talkKuten + QStringLiteral("。再度読み上げはリターンキーを、不要の場合はキャンセルを。");
}

// Range ends may be stored in either order, so a range from 20 to 5 is read as 5..20. The group
// item, folder and fresh flag keep their defaults here.
GroupMeansRequest groupMeansRange(const Program& p) {
  const RecordStore& s = p.store;
  GroupMeansRequest r;
  if (s.rangeMode == 1 || s.rangeMode == 2) {
    r.first = std::min(s.rangeFirstREC, s.rangeLastREC);
    r.last = std::max(s.rangeFirstREC, s.rangeLastREC);
  } else {
    r.first = 1;
    r.last = s.recordCount();
  }
  if (s.rangeMode == 1 || s.rangeMode == 3) {
    r.firstItem = std::min(s.rangeFirstItem, s.rangeLastItem);
    r.lastItem = std::max(s.rangeFirstItem, s.rangeLastItem);
  } else {
    r.firstItem = r.lastItem = s.curItem;
  }
  return r;
}

std::optional<double> askGroupItem(Program& p) {
  for (;;) {
    const QString a = p.inputTin(QStringLiteral("ｸﾞﾙｰﾌﾟわけﾃﾞｰﾀの入っている項目番号は？"), QStringLiteral("ｸﾞﾙｰﾌﾟ分け項目の入力"),
                                 QStringLiteral("1"));
    if (a.isEmpty()) return std::nullopt;
    // A fraction such as 2.5 passes the checks below; groupMeans later rounds it to item 2.
    const double v = Val(a);
    if (v == p.store.curItem) {
      beep();
      p.msgOK(QStringLiteral("集計項目とグループ分け項目が同じです"), QStringLiteral("不適当な項目番号"));
    } else if (v < 0 || v > p.store.layout.itemCount) {
      beep();
      p.msgOK(QStringLiteral("存在しない項目番号を指定しました"), QStringLiteral("不適当な項目番号"));
    } else {
      return v;
    }
  }
}

namespace {

std::vector<GroupRecord> readGroupRecords(Program& p, int item, int grpItem, int64_t first, int64_t last) {
  std::vector<GroupRecord> recs;
  // A last record before the first would give a negative size, which as an unsigned number asks
  // for a huge reservation.
  recs.reserve(static_cast<size_t>(std::max<int64_t>(0, last - first + 1)));
  for (int64_t r = first; r <= last; ++r) {
    const Bytes row = getREC(p, r);
    recs.push_back({itemText(p, row, item), itemText(p, row, grpItem)});
  }
  return recs;
}

void refuseGroup(Program& p) {
  beep();
  p.msgOK(QStringLiteral("群分けデータが不正です"), QStringLiteral("群分けﾃﾞｰﾀの不正"));
}

// The hand-over of one tally item, with each group's values and classes
// (the range questions asked when all extremes are equal).
std::optional<GroupHandOver> handOver(Program& p, const GroupMeansRequest& r, int item, const GroupStats& s) {
  GroupHandOver h;
  const int last = s.lastGroup;
  double hi = 0, lo = 0;
  for (size_t g = 1; g <= static_cast<size_t>(last); ++g) {
    // The position in this list is the first index of grpStat, so grpStat[2][3] is the count of
    // group 3. Reordering it changes what readers of the hand-over get.
    const std::array<double, 7> v{s.sum[g], s.mean[g], s.n[g], s.sd[g], s.u[g], s.max[g], s.min[g]};
    for (size_t k = 0; k < 7; ++k) h.grpStat[k][g] = v[k];
    hi = g == 1 ? s.max[g] : std::max(hi, s.max[g]);
    lo = g == 1 ? s.min[g] : std::min(lo, s.min[g]);
  }
  constexpr int kClasses = 15;
  h.dblParm[0] = last;
  // Rounding can make different extremes equal: 4.2 and 4.4 both become 4, and classifyGroup then
  // asks for a range. dblParm keeps these rounded values, while lgDataMax and lgDataMin take on
  // the answers.
  h.dblParm[1] = h.lgDataMax = std::nearbyint(hi);
  h.dblParm[2] = h.lgDataMin = std::nearbyint(lo);
  h.dblParm[3] = r.grpItem;
  h.dblParm[4] = kClasses;
  h.dblParm[5] = 1;
  h.dblParm[6] = item;
  h.dblParm[7] = static_cast<double>(r.first);
  h.dblParm[8] = static_cast<double>(r.last);
  // One slot more than there are groups lets g itself be the index.
  h.values.resize(static_cast<size_t>(last) + 1);
  h.classes.resize(static_cast<size_t>(last) + 1);
  const int gi = static_cast<int>(std::nearbyint(r.grpItem));
  for (int g = 1; g <= last; ++g) {
    // This reads the records again for each group and takes exact codes only, so a record coded
    // 2.5 is in the statistics of group 2 but in no value list.
    std::optional<std::vector<double>> v = getGroupData(p, item, r.first, r.last, gi, g);
    if (!v) return std::nullopt;
    GroupClasses c = classifyGroup(p, h.lgDataMax, h.lgDataMin, *v, kClasses);
    // The range answered for one group holds for the groups after it.
    h.lgDataMax = c.hi;
    h.lgDataMin = c.lo;
    h.values[static_cast<size_t>(g)] = std::move(*v);
    h.classes[static_cast<size_t>(g)] = std::move(c);
  }
  return h;
}

}  // namespace

GroupMeansRun groupMeans(Program& p, const GroupMeansRequest& r, const AnalysisHooks& hooks) {
  GroupMeansRun run;
  const ItemLayout& L = p.store.layout;
  const int gi = static_cast<int>(std::nearbyint(r.grpItem));
  Analysis an;
  an.title = QStringLiteral("群別平均値");
  an.trailer = false;
  for (int it = r.firstItem; it <= r.lastItem; ++it) an.items.push_back(it);
  an.items.push_back(gi);
  // The block refers to locals of groupMeans, so it must not be kept beyond this call. Its records
  // come from the request, not from the range passed in.
  an.block = [&](ResultsFile& out, const RecordRange&) {
    out.line(QStringLiteral("群分け項目のﾃﾞｰﾀは1 - 30のこと、"));
    out.print({ResultsFile::text(QStringLiteral("■ファイル名:") + QFileInfo(p.store.dataPath).fileName().toUpper() +
                                 QStringLiteral("(Record:")),
               ResultsFile::num(static_cast<double>(r.first)), ResultsFile::text(QStringLiteral(" ---- ")),
               ResultsFile::num(static_cast<double>(r.last)), ResultsFile::text(QStringLiteral(")"))});
    out.print({});
    out.line(QStringLiteral("  §集計項目 "));
    QString items;
    for (int it = r.firstItem; it <= r.lastItem; ++it) items += u'/' + countText(it);
    out.line(items);
    out.print({ResultsFile::text(QStringLiteral("  §群分け項目番号:( ")), ResultsFile::num(r.grpItem),
               ResultsFile::text(QStringLiteral(")") + (gi >= 0 && gi <= L.itemCount ? L.itemName[static_cast<size_t>(gi)] : QString()))});
    for (int it = r.firstItem; it <= r.lastItem; ++it) {
      out.print({});
      out.print({});
      if (hooks.progress) hooks.progress(QStringLiteral("計算中．．．"));
      const std::optional<GroupStats> s = groupStats(readGroupRecords(p, it, gi, r.first, r.last));
      if (!s) {
        refuseGroup(p);
        return AnalysisEnd::Failed;
      }
      // This must precede the calls below, which need at least group 1. Records coded 0 do not
      // help: an item holding only those ends here too.
      if (s->lastGroup == -1) {
        beep();
        talkActive(p, p.talkKuten + QStringLiteral("no data"));
        // A box without a title leaves the listener without its subject.
        p.msgOK(QStringLiteral("no data "), an.title);
        return AnalysisEnd::Failed;
      }
      for (const QString& l : groupTable(p, it, r.grpItem, *s)) out.line(l);
      // Range questions come up here, with the table already put out; a failure leaves it without
      // its t and F section.
      std::optional<GroupHandOver> h = handOver(p, r, it, *s);
      if (!h) return AnalysisEnd::Failed;
      run.handOvers.push_back(std::move(*h));
      for (const QString& l : tfSection(*s)) out.line(l);
      run.last = *s;
      if (!out.ok()) return AnalysisEnd::Failed;
    }
    return AnalysisEnd::Done;
  };
  const AnalysisRun done = runAnalysis(p, an, r.folder, r.fresh);
  run.end = done.end;
  run.path = done.path;
  // After any other end, run.last may be empty or belong to an earlier item, so no summary is
  // made.
  if (run.end == AnalysisEnd::Done) run.summary = groupSummary(p, run.last);
  return run;
}

}  // namespace vok
