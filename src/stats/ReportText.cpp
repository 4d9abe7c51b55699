/*
 * Makes the texts of the reports and takes such texts apart again. The fmtNum family writes
 * numbers into fixed fields through fmtNumOf, which has plainNumStr spell out exponents first,
 * because it rounds and cuts on the decimal text. dataRange joins the highest and lowest value
 * with a bracket, and beforeBracket and afterBracket split such a text. parseItemList takes one
 * entry off an item list per call, and fillRPgrid marks the items of the current range in a
 * window's grid.
 */
#include "stats/ReportText.h"

#include <QTableWidget>
#include <cmath>

#include "app/OpMode.h"
#include "stats/StatsWindow.h"
#include "store/DataFile.h"
#include "store/FormatPattern.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// The decimal text of a number without its leading blank.
QString bare(double v, int digits = 15) {
  QString t = numText(v, digits);
  if (t.startsWith(u' ')) t.remove(0, 1);
  return t;
}

// The decimal text with the exponent written out as plain digits and a
// point always present: "1.5E+20" gives "150000000000000000000.",
// "-1E-05" gives "-.00001".
QString plainDecimal(double v, int digits) {
  QString t = plainNumStr(bare(v, digits));
  if (!t.contains(u'.')) t += u'.';
  return t;
}

// T is the kind of the value, S the kind in which the rounding step 10^-d
// is held (a single-precision step sits a little above 10^-d, which the
// reports' fields depend on).
template <typename T, typename S>
QString fmtNumOf(T v, int w, int d, int digits) {
  w = std::max(w, 0);
  d = std::max(d, 0);
  // An overflow fills its field with dashes: never "INF" or "NAN".
  if (!std::isfinite(static_cast<double>(v))) return QString(w + 1 + d, u'-');
  if (w == 0 && d == 0) return QStringLiteral(".");
  QString t = plainDecimal(static_cast<double>(v), digits);
  const qsizetype dot = t.indexOf(u'.');
  const qsizetype next = dot + 1 + d;  // the (d + 1)-th decimal
  // Rounding adds a whole step and then cuts: with d = 1, 2.36 has 6 as its second decimal,
  // becomes 2.46 and is cut to 2.4. The digit is read from the decimal text, not from the binary
  // value.
  if (next < t.size() && t[next] >= u'5') {
    const T step = static_cast<T>(static_cast<S>(std::pow(10.0, -d)));
    if (v != 0) v = v > 0 ? static_cast<T>(v + step) : static_cast<T>(v - step);
    t = plainDecimal(static_cast<double>(v), digits);
  }
  const qsizetype p = t.indexOf(u'.');
  QString whole = t.left(p);
  QString frac = t.mid(p + 1).left(d);
  // Short decimals are filled with zeros: 2.5 with d = 3 gives 2.500.
  frac += QString(d - frac.size(), u'0');
  // A whole part too long for its field keeps its last w characters behind a "%": 1234.5 with w =
  // 3 and d = 1 gives "%234.5", one character wider than the field. With w = 0 a whole part of
  // zero vanishes, and any other shows as "%" alone.
  if (w == 0)
    whole = Val(whole) == 0 ? QString() : QStringLiteral("%");
  else if (whole.size() > w)
    whole = u'%' + whole.right(w);
  else
    whole = padR(whole, w);
  return whole + u'.' + frac;
}

}  // namespace

QString tooLargeStart() {
  return QStringLiteral("計算できない大きさの数値がありました。ﾃﾞｰﾀをチェｯｸしなおしてください(");
}

QString tooLargeMessage(int64_t rec, int item) {
  return tooLargeStart() + numText(static_cast<long long>(rec)) + QStringLiteral("記録") +
         numText(static_cast<long long>(item)) + QStringLiteral("項目)");
}

QString tooLargeTitle() { return QStringLiteral("数値が大きすぎます"); }

// Cells holding 3, 8 and 5 give "8[3". An empty text means the run was broken off, "error" that no
// cell held a number; callers must tell these apart from a range.
QString dataRange(Program& p, int firstItem, int lastItem, int64_t firstRec, int64_t lastRec) {
  bool any = false;
  double hi = 0, lo = 0;
  Bytes row;
  for (int64_t r = firstRec; r <= lastRec; ++r) {
    // The event loop runs here, so opMode can change between two records; it is tested right
    // after.
    p.processEvents();
    if (p.opMode == OpMode::BREAK) return QString();
    row = getREC(p, r);
    for (int i = firstItem; i <= lastItem; ++i) {
      const std::optional<double> v = cellNumber(itemText(p, row, i));
      if (!v) continue;
      const double x = *v;
      // The first number sets both ends. Starting from 0 instead would give a wrong highest value
      // when all numbers are negative.
      if (!any) {
        hi = lo = x;
        any = true;
      } else {
        hi = std::max(hi, x);
        lo = std::min(lo, x);
      }
    }
  }
  if (!any) return QStringLiteral("error");
  return bare(hi) + u'[' + bare(lo);
}

QString patterned(double v, const QString& pattern) {
  if (!std::isfinite(v)) return QStringLiteral("---");
  return formatNumber(v, pattern).value_or(QString());
}

double beforeBracket(const QString& s) {
  const qsizetype k = s.indexOf(u'[');
  return Val(k < 0 ? s : s.left(k));
}

double afterBracket(const QString& s) {
  const qsizetype k = s.indexOf(u'[');
  // Without a bracket there is no second value and the result is 0, while beforeBracket then reads
  // the whole text.
  return k < 0 ? 0 : Val(s.mid(k + 1));
}

// "/3-5/8" gives first 3 and last 5 and leaves "/8"; the next call gives 8 for both and leaves the
// list empty. The leading slash of the remainder is dropped by that next call.
void parseItemList(QString& first, QString& last, QString& list) {
  qsizetype lead = 0;
  while (lead < list.size() && list[lead] == u'/') ++lead;
  list.remove(0, lead);
  const qsizetype slash = list.indexOf(u'/');
  if (slash < 0 && !list.contains(u'-')) {
    first = last = list;
    list.clear();
    return;
  }
  const QString e = slash < 0 ? list : list.left(slash);
  if (e.startsWith(u'-')) {
    // last keeps its old value and the entry stays in list, so a caller that loops until list is
    // empty must stop on "error".
    first = QStringLiteral("error");
    return;
  }
  const qsizetype dash = e.indexOf(u'-');
  if (dash < 0) {
    first = last = e;
  } else {
    first = e.left(dash);
    last = e.mid(dash + 1);
  }
  // A slash at the very end is dropped, or the next call would find one more, empty entry.
  list = slash < 0 || slash == list.size() - 1 ? QString() : list.mid(slash);
  // Compared as numbers, not as text, so that "10-9" is turned round to 9 and 10.
  if (Val(first) > Val(last)) std::swap(first, last);
}

// Pads on the left only; a text already wider than width is returned whole, never cut.
QString padR(const QString& s, int width) {
  return s.size() >= width ? s : QString(width - s.size(), u' ') + s;
}

// Builds a pattern of zeros with room for both numbers: 12.5 and -3.25 with width 6 become "00.0"
// and "00.00", the longer part on each side of the point gives "00.00", and filling up gives
// "00.000". A minus sign takes a digit's place.
QString numToText(double x, double y, int width) {
  if (y > x) std::swap(x, y);
  const auto pattern = [](double v) {
    QString s = bare(v);
    for (QChar& c : s)
      if ((c >= u'0' && c <= u'9') || c == u'-' || c.unicode() <= u'+') c = u'0';
    return s;
  };
  const QString p1 = pattern(x), p2 = pattern(y);
  const qsizetype d1 = p1.indexOf(u'.'), d2 = p2.indexOf(u'.');
  const QString q1 = d1 < 0 ? QString() : p1.left(d1 + 1), q2 = d2 < 0 ? QString() : p2.left(d2 + 1);
  QString r, f;
  if (d1 < 0 && d2 < 0) {
    r = p1;
  } else if (d1 < 0) {
    // q2 ends with its point, so 1 is taken off to compare whole digits with whole digits.
    r = q2.size() - 1 > p1.size() ? q2 : p1;
    f = p2.mid(d2 + 1);
  } else if (d2 < 0) {
    r = q1.size() - 1 > p2.size() ? q1 : p2;
    f = p1.mid(d1 + 1);
  } else {
    r = q1.size() > q2.size() ? q1 : q2;
    const QString f1 = p1.mid(d1 + 1), f2 = p2.mid(d2 + 1);
    f = f1.size() > f2.size() ? f1 : f2;
  }
  if (!f.isEmpty() && !r.contains(u'.')) r += u'.';
  // Spare width goes to decimals; whole numbers get a point first, so 12 and 3 with width 5 give
  // "00.00".
  if (r.size() + f.size() < width) {
    if (f.isEmpty()) f = QStringLiteral(".");
    f += QString(width - r.size() - f.size(), u'0');
  }
  return (r + f).left(width);
}

QString right12(const QString& t) { return padR(t, 12); }

QString fmtNum(double v, int w, int d) { return fmtNumOf<double, float>(v, w, d, 15); }
// Seven digits hide the tail a float shows as a double: 0.1f would otherwise read
// 0.100000001490116.
QString fmtNum(float v, int w, int d) { return fmtNumOf<float, float>(v, w, d, 7); }
QString fmtNumDbl(double v, int w, int d) { return fmtNumOf<double, double>(v, w, d, 15); }

QString plainNumStr(const QString& text) {
  // A text without an exponent letter comes back unchanged, blanks and zeros included.
  if (!text.contains(u'e') && !text.contains(u'E') && !text.contains(u'D') && !text.contains(u'd')) return text;
  QString t = text.trimmed();
  QString sign;
  if (t.startsWith(u'+') || t.startsWith(u'-')) {
    sign = t.left(1);
    t.remove(0, 1);
  }
  qsizetype mark = t.indexOf(u'E');
  if (mark < 0) mark = t.indexOf(u'D');
  if (mark < 0) mark = t.indexOf(u'e');
  if (mark < 0) mark = t.indexOf(u'd');
  if (mark < 0) return text;  // a letter d or e that marks no exponent
  const QString m = t.left(mark).trimmed();
  // Only the size of the exponent is kept here; left holds its direction.
  const int e = std::abs(static_cast<int>(Val(t.mid(mark + 1))));
  const bool left = t.mid(mark + 1).trimmed().startsWith(u'-');
  const qsizetype dot = m.indexOf(u'.');
  const QString I = (dot < 0 ? m : m.left(dot)).trimmed(), F = dot < 0 ? QString() : m.mid(dot + 1).trimmed();
  // Zeros on both sides so that the point can move as far as the exponent
  // says, whatever its size.
  const QString Iz = QString(e, u'0') + I, Fz = F + QString(e, u'0');
  // "1.5E-3" has I = 1, F = 5 and e = 3: Iz = 0001 and Fz = 5000 give 0.0015000, trimmed below to
  // .0015. "1.5E+2" gives 00150.0 and then "150.", as trimming stops at the point.
  QString r = left ? Iz.left(Iz.size() - e) + u'.' + Iz.right(e) + Fz : Iz + Fz.left(e) + u'.' + Fz.mid(e);
  qsizetype a = 0;
  while (a < r.size() && r[a] == u'0') ++a;
  qsizetype b = r.size();
  while (b > a && r[b - 1] == u'0') --b;
  return sign + r.mid(a, b - a);
}

void fillRPgrid(Program& p, StatsWindow& w) {
  const RecordStore& s = p.store;
  int first = 1, last = s.layout.itemCount;
  if (s.rangeMode != 0) {
    // Kept at 1 or more, so that row 0 is never marked.
    first = std::max(s.rangeFirstItem, 1);
    last = s.rangeLastItem;
  }
  if (w.Grid1->rowCount() > 0) w.Grid1->setCurrentCell(std::max(w.Grid1->currentRow(), 0), 0);
  // Stops at the grid's last row, even when the range names more items than the grid shows.
  for (int k = first; k <= last && k < w.Grid1->rowCount(); ++k) w.setMark(k, QStringLiteral("1"));
}

}  // namespace vok
