#include "stats/descriptive/GroupDistribution.h"

#include <algorithm>
#include <cmath>

#include "platform/Beep.h"
#include "stats/ReportText.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {

std::optional<std::vector<double>> getGroupData(Program& p, int item, int64_t first, int64_t last, int grpItem, int g) {
  std::vector<double> values;
  for (int64_t r = first; r <= last; ++r) {
    const Bytes row = getREC(p, r);
    const std::optional<double> data = cellNumber(itemText(p, row, item).trimmed());
    const std::optional<double> group = cellNumber(itemText(p, row, grpItem).trimmed());
    if (!data || !group) continue;
    const double gv = *group;
    if (gv < 0 || gv > 30) {
      beep();
      p.msgOK(QStringLiteral("群分けデータが不正です"), QStringLiteral("群分けﾃﾞｰﾀの不正"));
      return std::nullopt;
    }
    if (gv == g) values.push_back(*data);
  }
  return values;
}

namespace {

// An answer taken to a whole number; nullopt for a blank or 0 answer.
std::optional<double> rangeAnswer(Program& p, const QString& msg, const QString& title) {
  const QString a = p.inputTin(msg, title, QString());
  if (a.isEmpty()) return std::nullopt;
  const double v = std::nearbyint(Val(a));
  if (v == 0) return std::nullopt;
  return v;
}

}  // namespace

GroupClasses classifyGroup(Program& p, double hi, double lo, const std::vector<double>& values, int classCount) {
  GroupClasses c;
  if (lo == hi) {
    QString shown = numText(hi);
    if (shown.startsWith(u' ')) shown.remove(0, 1);
    const std::optional<double> max =
        rangeAnswer(p, shown + QStringLiteral("でﾃﾞｰﾀがみな同じです") + QStringLiteral("図表作成のため任意の最大値を入力して下さい。"),
                    QStringLiteral("図表描記のためのﾃﾞｰﾀ最大値の入力"));
    if (max) {
      hi = *max;
      if (const std::optional<double> min =
              rangeAnswer(p, QStringLiteral("同じく、任意の最小値を入力して下さい。"), QStringLiteral("図表描記のためのﾃﾞｰﾀ最小値の入力")))
        lo = *min;
    }
    // The classes need a width: a range left empty reaches one unit down.
    if (lo == hi) lo = hi - 1;
  }
  if (lo > hi) std::swap(lo, hi);
  c.hi = hi;
  c.lo = lo;
  const double w0 = (hi - lo) / classCount;
  c.upperEdge = hi + w0 / 2;
  c.lowerEdge = lo - w0 / 2;
  c.width = (c.upperEdge - c.lowerEdge) / classCount;
  c.count.assign(static_cast<size_t>(classCount) + 1, 0);
  for (double x : values) {
    if (x < c.lowerEdge || x > c.upperEdge) {
      ++c.count[0];
      continue;
    }
    // The upper edge itself belongs to the last class. A width that the
    // range's size has made infinite or NaN gives no class index: such a
    // value is counted in the first class rather than outside the array.
    const double at = std::floor((x - c.lowerEdge) / c.width);
    const int k = std::isfinite(at) ? static_cast<int>(std::clamp<double>(at, 0, classCount - 1)) : 0;
    ++c.count[static_cast<size_t>(k) + 1];
  }
  return c;
}

}  // namespace vok
