/*
 * Draws the percentage bar chart of one group for two sources: drawGroupDist() takes a
 * GroupHandOver, drawGroupChart() a GroupChart. Each fills a Frame with scale, class count and
 * base line, and axes() and bars() then draw from it, so both charts share one geometry. They
 * differ in their number formats, the horizontal unit and the rule for the "100%" mark. Class
 * counts are read from index 1 on.
 */
#include "stats/descriptive/GroupDistChart.h"

#include <cmath>

#include "store/FormatPattern.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Coordinates pass through single precision, as the windows always drew.
double single(double v) { return static_cast<double>(static_cast<float>(v)); }

// Removes the one leading blank numText may put before a number, so that labels and "N=" join
// without a gap.
QString bare(double v) {
  QString t = numText(v);
  if (t.startsWith(u' ')) t.remove(0, 1);
  return t;
}

void textAt(PictureCanvas& pic, double x, double y, const QString& t) {
  pic.moveTo(single(x), single(y));
  pic.print(t);
}

// "100%" stands on the picture only inside its band of text rows.
bool hundredShown(int base, double f) {
  // With base 240, f = 1 gives row 9.125 and the mark is shown; f = 2.5 gives about -1.19 and it
  // is not.
  const double row = (base - 110 * f) / 16 + 1;
  return row >= 1 && row <= 25;
}

// Positions are kept in steps: a horizontal step is xu canvas units, a vertical one 15. Y grows
// downwards, so heights are subtracted from base.
struct Frame {
  double xu = 10, f = 1;
  int n = 15, base = 0;
  double barW() const { return 512.0 / (n + 1); }
  double X(double u) const { return single(u * xu); }
  static double Y(double v) { return single(15 * v); }
};

// The axes, a tick under each class centre with the centres of the first
// and the last class, and a tick every 10 %.
void axes(PictureCanvas& pic, const Frame& fr, double lowerEdge, double width, QString (*label)(double)) {
  const double b = fr.base;
  pic.line(fr.X(100), Frame::Y(b), fr.X(100), Frame::Y(b - 100 * fr.f));
  pic.line(fr.X(100), Frame::Y(b), fr.X(613), Frame::Y(b));
  for (int i = 1; i <= fr.n; ++i) {
    const double u = 100 + i * fr.barW();
    pic.line(fr.X(u), Frame::Y(b), fr.X(u), Frame::Y(b + 4));
    // The label is the class centre: from edge 0 with width 2, class 1 shows 1 and class 15 shows
    // 29.
    if (i == 1 || i == fr.n) textAt(pic, fr.X(u), Frame::Y(b + 7), label(lowerEdge + width * (i - 1) + width / 2));
  }
  for (int j = 1; j <= 10; ++j) pic.line(fr.X(100), Frame::Y(b - 10 * j * fr.f), fr.X(104), Frame::Y(b - 10 * j * fr.f));
}

// Class i's share of N in per cent, 100 % being 100 steps high.
void bars(PictureCanvas& pic, const Frame& fr, const std::vector<double>& counts, double N) {
  // An empty group keeps its axes and gets no bars, as the share would divide by 0.
  if (N == 0) return;
  const double b = fr.base, w = fr.barW();
  for (int i = 1; i <= fr.n && static_cast<size_t>(i) < counts.size(); ++i) {
    const double u = 100 + i * w;
    pic.filledBox(fr.X(u - w / 2), Frame::Y(b), fr.X(u + w / 2), Frame::Y(b - fr.f * 100 * counts[static_cast<size_t>(i)] / N), 7);
  }
}

QString reportLabel(double v) { return bare(v); }
QString windowLabel(double v) { return fmt(v, QStringLiteral("#.###")); }

}  // namespace

int chartBase(const PictureCanvas& pic) {
  const auto H = static_cast<long long>(std::nearbyint(pic.scaleHeight()));
  // Whole-number division at each step puts the base about four fifths down: a height of 4555
  // gives 455 * 8 = 3640, then 242 steps.
  return static_cast<int>(((H / 10) * 8) / 15);
}

void drawGroupDist(PictureCanvas& pic, const GroupHandOver& h, int g) {
  const auto gi = static_cast<size_t>(g);
  Frame fr;
  fr.n = static_cast<int>(h.dblParm[4]);
  fr.f = h.dblParm[5];
  fr.base = chartBase(pic);
  const GroupClasses& c = h.classes.at(gi);
  axes(pic, fr, c.lowerEdge, c.width, reportLabel);
  if (hundredShown(fr.base, fr.f)) textAt(pic, 420, Frame::Y(fr.base - 110 * fr.f), QStringLiteral("100%"));
  textAt(pic, 650, Frame::Y(fr.base - 8), QStringLiteral("0%"));
  // N is the number of all the group's values, not the sum of its class counts, so values outside
  // the classes lower the bars.
  bars(pic, fr, c.count, static_cast<double>(h.values.at(gi).size()));
  // grpStat holds the mean at 1, N at 2 and SD at 3, unlike GroupChart::stats below, which starts
  // at 0 with N.
  textAt(pic, 0, pic.scaleHeight() - 270,
         QStringLiteral("N=") + bare(h.grpStat[2][gi]) + QStringLiteral("  m=") + bare(h.grpStat[1][gi]) +
             QStringLiteral("  SD=") + bare(h.grpStat[3][gi]));
}

void drawGroupChart(PictureCanvas& pic, const GroupChart& c, ChartDraw how) {
  if (how == ChartDraw::Redraw) pic.cls();
  Frame fr;
  fr.xu = c.xUnit;
  fr.n = c.classes;
  fr.f = c.f;
  fr.base = chartBase(pic);
  axes(pic, fr, c.lowerEdge, c.width, windowLabel);
  // A new window gets the mark even where the row test would drop it; the other ways of drawing
  // obey the test.
  if (how == ChartDraw::NewWindow || hundredShown(fr.base, fr.f))
    textAt(pic, c.xUnit, Frame::Y(fr.base - 110 * fr.f), QStringLiteral("100%"));
  textAt(pic, c.xUnit, Frame::Y(fr.base - 8), QStringLiteral("  0%"));
  bars(pic, fr, c.counts, c.N);
  textAt(pic, 0, pic.scaleHeight() - 270,
         QStringLiteral("N=") + fmt(c.stats[0], QStringLiteral("####")) + QStringLiteral("  m=") +
             fmt(c.stats[1], QStringLiteral("######.######")) + QStringLiteral("  SD=") +
             fmt(c.stats[2], QStringLiteral("#####.######")));
}

QString groupDistCaption(int k) { return QStringLiteral("群") + numText(static_cast<long long>(k)) + QStringLiteral("の分布"); }
QString groupDistLabel(int k) { return QStringLiteral("群") + numText(static_cast<long long>(k)); }

}  // namespace vok
