/*
 * Draws records as lines or dots, one series a record, with the items side by side along the x
 * axis. fitScale or rescaleTo fixes the value axis and its scale p0, which yPos needs to place a
 * value. drawRecLines and drawBlockLines draw the axes first, then load each record into the
 * shared point list and draw it from there. They look for a stop before each record, and what is
 * already drawn then stays.
 */
#include "stats/descriptive/LineGraph.h"

#include <algorithm>

#include "app/OpMode.h"
#include "platform/PictureCanvas.h"
#include "platform/Twips.h"
#include "stats/ReportText.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {

double charWTw(const Program& p) { return p.charW; }
double rowHTw(const Program& p) { return p.rowH; }

// Any mode but 0 takes both records and items from the stored range, its ends sorted. In mode 0
// only the ends are set, and the starts keep the defaults of LineRange.
LineRange lineRange(const Program& p) {
  const RecordStore& s = p.store;
  LineRange r;
  if (s.rangeMode != 0) {
    r.firstRec = std::min(s.rangeFirstREC, s.rangeLastREC);
    r.lastRec = std::max(s.rangeFirstREC, s.rangeLastREC);
    r.firstItem = std::min(s.rangeFirstItem, s.rangeLastItem);
    r.lastItem = std::max(s.rangeFirstItem, s.rangeLastItem);
  } else {
    r.lastRec = s.recordCount();
    r.lastItem = s.layout.itemCount;
  }
  return r;
}

// Trimming first means that a title already padded to 20 passes through again unchanged.
QString fixedTitle(const QString& text) { return text.trimmed().left(20).leftJustified(20, u' '); }

double xPos(const LineGraph& g, double v) { return g.marginX + v * g.p1; }

// y grows downwards, so a higher value subtracts more. With outerHeight 6000, marginY 500, yBottom
// 0 and p0 50, the value 20 lies at 6000 - 500 - 1000 = 4500.
double yPos(const LineGraph& g, const PictureCanvas& pic, double v) {
  return pic.outerHeight() - g.marginY - (v - g.yBottom) * g.p0;
}

namespace {

// The scale over the axis; equal ends get an upper end one unit higher.
void spanAxis(LineGraph& g, double bottom, double top, double plotHeight) {
  if (top <= bottom) top = bottom + 1;
  g.yBottom = bottom;
  g.yTop = top;
  g.p0 = plotHeight / (top - bottom);
}

}  // namespace

// The axis starts at 0 or lower: data of 10..50 get 0..50, data of -8..-3 get -8..-3, and data
// that are all 0 get 0..1.
void fitScale(LineGraph& g, double hi, double lo, double plotHeight) {
  g.dataMax = hi;
  g.dataMin = lo;
  spanAxis(g, std::min(lo, 0.0), hi, plotHeight);
  // The scale commands start from what the axis shows.
  g.yLow = g.yBottom;
  g.dataMax = g.yTop;
}

void rescaleTo(LineGraph& g, double plotHeight) { spanAxis(g, g.yLow, g.dataMax, plotHeight); }

// Events must run first so that a waiting stop can reach opMode. The mode is not reset, so later
// checks can see it too.
bool stopAsked(Program& p) {
  p.processEvents();
  return p.opMode == OpMode::BREAK;
}

namespace {

// The vertical axis and its value ticks; false when a stop was seen
// (checked before each tick when asked).
bool valueAxis(Program* p, LinePlot& L) {
  PictureCanvas& pic = L.pic;
  const LineGraph& g = L.g;
  pic.setFontName(QStringLiteral("ＭＳ ゴシック"));
  pic.setFontSize(8);
  const double x0 = xPos(g, 0);
  pic.line(x0, yPos(g, pic, g.yBottom), x0, yPos(g, pic, g.yTop));
  const double step = (g.yTop - g.yBottom) / 10;
  for (int i = 0; i <= 10; ++i) {
    if (p && stopAsked(*p)) return false;
    // Working from the bottom each time keeps rounding errors from adding up. An axis of 0..50
    // gets 11 ticks 5 apart, the long one at 25.
    const double v = g.yBottom + i * step;
    const double y = yPos(g, pic, v);
    pic.line(x0, y, x0 + (i == 5 ? 100 : 50), y);
    pic.moveTo(x0 - 4 * L.charW, y - L.charW);
    pic.print(patterned(v, QStringLiteral("#.####")));
  }
  return true;
}

void zeroLine(LinePlot& L) {
  PictureCanvas& pic = L.pic;
  const double y0 = yPos(L.g, pic, 0);
  pic.setDrawStyle(LineStyle::Dash);
  pic.line(xPos(L.g, L.g.count), y0, xPos(L.g, 0), y0);
  pic.setDrawStyle(LineStyle::Solid);
}

// The place comes from the position in the list, the label from the item number: items 3, 5 and 9
// stand at 1, 2 and 3. Place 0 is the value axis.
void itemLabels(LinePlot& L, const std::vector<int>& items) {
  PictureCanvas& pic = L.pic;
  const double yb = yPos(L.g, pic, L.g.yBottom);
  for (size_t j = 1; j <= items.size(); ++j) {
    const double x = xPos(L.g, static_cast<double>(j));
    pic.line(x, yb, x, yb + 100);
    pic.moveTo(x - L.charW, yb + L.charW);
    pic.print(patterned(items[j - 1], QStringLiteral("##")));
  }
}

void finishAxes(LinePlot& L) {
  L.pic.setFontSize(10);
  L.g.title1 = fixedTitle(L.g.title1);
  L.g.title2 = fixedTitle(L.g.title2);
  if (L.titlesChanged) L.titlesChanged();
}

}  // namespace

std::vector<int> itemRun(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

// count must be set beforehand, as it gives the number of labels and the length of the lines.
void drawAxes(LinePlot& L, int firstItem) {
  valueAxis(nullptr, L);
  zeroLine(L);
  PictureCanvas& pic = L.pic;
  const double yb = yPos(L.g, pic, L.g.yBottom);
  pic.setDrawStyle(LineStyle::Solid);
  pic.line(xPos(L.g, L.g.count), yb, xPos(L.g, 0), yb);
  itemLabels(L, itemRun(firstItem, firstItem + L.g.count - 1));
  finishAxes(L);
}

bool drawAxesList(Program& p, LinePlot& L, const std::vector<int>& items) {
  if (!valueAxis(&p, L) || stopAsked(p)) return false;
  // The base line and zeroLine take their length from count, so it is set before them.
  L.g.count = static_cast<int>(items.size());
  PictureCanvas& pic = L.pic;
  const double yb = yPos(L.g, pic, L.g.yBottom);
  pic.line(xPos(L.g, L.g.count), yb, xPos(L.g, 0), yb);
  itemLabels(L, items);
  zeroLine(L);
  finishAxes(L);
  return true;
}

std::vector<std::pair<int64_t, int64_t>> listBlocks(const QString& list) {
  std::vector<std::pair<int64_t, int64_t>> out;
  QString rest = list.trimmed();
  // The loop relies on parseItemList removing from rest what it has read.
  while (!rest.trimmed().isEmpty()) {
    QString a, b;
    parseItemList(a, b, rest);
    // An element that does not read ends the list instead of being taken
    // again for ever.
    if (a == QStringLiteral("error")) break;
    out.emplace_back(static_cast<int64_t>(Val(a)), static_cast<int64_t>(Val(b)));
  }
  return out;
}

// Order and repeats are kept, so an item listed twice gets two columns.
std::vector<int> listItems(const QString& list) {
  std::vector<int> items;
  for (const auto& [a, b] : listBlocks(list))
    for (int64_t i = a; i <= b; ++i) items.push_back(static_cast<int>(i));
  return items;
}

// Slot 0 is a filler that makes the index equal the place on the x axis. A text that is no number
// is drawn as 0, not left as a gap.
std::vector<double> rowValues(const Program& p, const Bytes& row, const std::vector<int>& items) {
  std::vector<double> v(items.size() + 1, 0.0);
  for (size_t k = 0; k < items.size(); ++k) v[k + 1] = cellNumber(itemText(p, row, items[k])).value_or(0);
  return v;
}

void drawSeries(LinePlot& L, uint32_t color, double firstRadius) {
  PictureCanvas& pic = L.pic;
  const LineGraph& g = L.g;
  // For an empty list, size() - 1 would wrap round to a huge number.
  const size_t n = g.point.size() < 2 ? 0 : g.point.size() - 1;
  if (n == 0) return;
  double px = xPos(g, 1), py = yPos(g, pic, g.point[1]);
  pic.moveTo(px, py);
  if (g.p7 == 1) pic.circle(px, py, firstRadius, color);
  // Setting the style both ways keeps a dashed series from passing it on to the next.
  pic.setDrawStyle(color == 255 ? LineStyle::Dash : LineStyle::Solid);
  for (size_t k = 2; k <= n; ++k) {
    const double qx = xPos(g, static_cast<double>(k)), qy = yPos(g, pic, g.point[k]);
    if (g.p7 != 0) {
      pic.circle(qx, qy, 15, color);
    } else {
      pic.line(px, py, qx, qy, color);
    }
    px = qx;
    py = qy;
  }
}

namespace {

void drawRecord(Program& p, LinePlot& L, uint32_t color, int64_t r, const std::vector<int>& items, double firstRadius) {
  const Bytes row = getREC(p, r);
  L.g.point = rowValues(p, row, items);
  drawSeries(L, color, firstRadius);
  if (color == 255) L.pic.print(itemText(p, row, 0).trimmed());
}

}  // namespace

// The axes label count columns while the points run to lastItem, so count has to equal lastItem -
// firstItem + 1 for them to match.
bool drawRecLines(Program& p, LinePlot& L, uint32_t color, int64_t first, int64_t last, int firstItem, int lastItem) {
  drawAxes(L, firstItem);
  const std::vector<int> items = itemRun(firstItem, lastItem);
  for (int64_t r = first; r <= last; ++r) {
    if (stopAsked(p)) return false;
    drawRecord(p, L, color, r, items, 15);
  }
  return true;
}

bool drawBlockLines(Program& p, LinePlot& L, uint32_t color, const QString& recordList, const QString& itemList) {
  // The same list serves labels and points, so their columns agree.
  const std::vector<int> items = listItems(itemList);
  if (!drawAxesList(p, L, items)) return false;
  for (const auto& [a, b] : listBlocks(recordList)) {
    for (int64_t r = a; r <= b; ++r) {
      if (stopAsked(p)) return false;
      drawRecord(p, L, color, r, items, 5);
    }
  }
  return true;
}

}  // namespace vok
