// The line graph's mapping, scale and axes on the recording painter: where
// values and points land, the labels of both axes, the dashed zero line,
// the scale and the axis sharing their ends, and item lists that do not
// read.
#include <gtest/gtest.h>

#include "platform/PictureCanvas.h"
#include "stats/descriptive/LineGraph.h"

namespace vok::test {
namespace {

using Kind = PictureCall::Kind;

// A plot of 10 points on a framed box of the window's size.
struct Plot {
  RecordingPicture pic{10590, 5952, 2};
  LineGraph g;
  LinePlot L{pic, g, 120, 240, {}};
  Plot() {
    g.marginX = 1200;
    g.marginY = 720;
    g.p1 = 500;
    g.count = 10;
  }
  double top(double plotHeight) const { return pic.outerHeight() - g.marginY - plotHeight; }
};

TEST(LineGraph, MappingUsesTheOuterHeightAndTheLowerEnd) {
  Plot t;
  fitScale(t.g, 10, -5, 1500);
  const double H = t.pic.outerHeight();
  EXPECT_DOUBLE_EQ(H, t.pic.scaleHeight() + 60);  // the border counts
  EXPECT_DOUBLE_EQ(xPos(t.g, 0), 1200);
  EXPECT_DOUBLE_EQ(xPos(t.g, 3), 2700);
  EXPECT_DOUBLE_EQ(yPos(t.g, t.pic, -5), H - 720);  // the lower end on the horizontal axis
  EXPECT_DOUBLE_EQ(yPos(t.g, t.pic, 10), H - 720 - 1500);
  EXPECT_DOUBLE_EQ(yPos(t.g, t.pic, 0), H - 720 - 500);
}

// The axis and the scale span the same two values, so every value of the
// data lies between the horizontal axis and the top of the vertical axis.
TEST(LineGraph, TheScaleAndTheAxisShareTheirEnds) {
  struct Case {
    const char* name;
    double hi, lo;           // data extremes
    double yLow, dataMax;    // after the scale commands (nan: untouched)
    double bottom, top;      // the axis expected
  };
  const double none = std::nan("");
  const Case cases[] = {
      {"data 10..20 from 0", 20, 10, none, none, 0, 20},
      {"negative minimum", 20, -4, none, none, -4, 20},
      {"equal positive values from 0", 5, 5, none, none, 0, 5},
      {"all zero", 0, 0, none, none, 0, 1},
      {"wide 16-bit range", 32767, -1, none, none, -1, 32767},
      {"lower value below the minimum", 20, 10, 5, 20, 5, 20},
      {"lower value above the minimum", 20, 10, 15, 20, 15, 20},
      {"upper value set", 20, 10, 0, 40, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plot t;
    fitScale(t.g, c.hi, c.lo, 3000);
    if (!std::isnan(c.yLow)) {
      t.g.yLow = c.yLow;
      t.g.dataMax = c.dataMax;
      rescaleTo(t.g, 3000);
    }
    EXPECT_DOUBLE_EQ(t.g.yBottom, c.bottom);
    EXPECT_DOUBLE_EQ(t.g.yTop, c.top);
    EXPECT_DOUBLE_EQ(yPos(t.g, t.pic, t.g.yBottom) - yPos(t.g, t.pic, t.g.yTop), 3000);
    drawAxes(t.L, 1);
    const auto lines = t.pic.callsOf(Kind::Line);
    // The vertical axis runs from the lower to the upper end.
    EXPECT_DOUBLE_EQ(lines[0].from.y(), yPos(t.g, t.pic, c.bottom));
    EXPECT_DOUBLE_EQ(lines[0].to.y(), t.top(3000));
  }
  // Equal ends: the upper end one unit higher, and the commands start from
  // what is shown.
  Plot t;
  fitScale(t.g, -3, -3, 3000);
  EXPECT_DOUBLE_EQ(t.g.yBottom, -3);
  EXPECT_DOUBLE_EQ(t.g.yTop, -2);
  EXPECT_DOUBLE_EQ(t.g.yLow, -3);
  EXPECT_DOUBLE_EQ(t.g.dataMax, -2);
}

TEST(LineGraph, AxesLabelsTicksAndZeroLine) {
  Plot t;
  t.g.count = 3;
  fitScale(t.g, 10, 2, 3000);
  t.g.title1 = QStringLiteral("横軸のとても長いタイトルで二十文字を超えています");
  t.g.title2 = QStringLiteral("値");
  int titled = 0;
  t.L.titlesChanged = [&] { ++titled; };
  drawAxes(t.L, 0);
  const QStringList texts = t.pic.texts();
  ASSERT_EQ(texts.size(), 11 + 3);
  EXPECT_EQ(texts.mid(0, 11), QStringList({".", "1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.", "10."}));
  // Item 0 has no label.
  EXPECT_EQ(texts.mid(11), QStringList({"", "1", "2"}));
  const auto lines = t.pic.callsOf(Kind::Line);
  // Value ticks into the plot: the one at 5 twice as long.
  for (int i = 0; i <= 10; ++i) {
    const PictureCall& tick = lines[static_cast<size_t>(1 + i)];
    EXPECT_DOUBLE_EQ(tick.to.x() - tick.from.x(), i == 5 ? 100 : 50) << i;
  }
  // The zero line is dashed and the axes solid.
  const PictureCall& zero = lines[12];
  EXPECT_EQ(zero.style, LineStyle::Dash);
  EXPECT_DOUBLE_EQ(zero.from.y(), yPos(t.g, t.pic, 0));
  EXPECT_DOUBLE_EQ(zero.from.x(), xPos(t.g, 3));
  EXPECT_EQ(lines[13].style, LineStyle::Solid);
  EXPECT_EQ(t.pic.drawStyle(), LineStyle::Solid);
  EXPECT_EQ(t.pic.fontSize(), 10);
  // The titles are stored as their 20 fixed characters.
  EXPECT_EQ(titled, 1);
  EXPECT_EQ(t.g.title1, QStringLiteral("横軸のとても長いタイトルで二十文字を超え"));
  EXPECT_EQ(t.g.title2, QStringLiteral("値") + QString(19, u' '));
}

TEST(LineGraph, FractionsAndWideRangesLieWhereTheyBelong) {
  Plot t;
  fitScale(t.g, 32767, -1, 3000);
  t.g.p7 = 0;
  t.g.point = {0, 0.4, 2.5, 32767, -1};
  drawSeries(t.L, 0, 15);
  const auto lines = t.pic.callsOf(Kind::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_DOUBLE_EQ(lines[0].from.y(), yPos(t.g, t.pic, 0.4));
  EXPECT_NE(yPos(t.g, t.pic, 0.4), yPos(t.g, t.pic, 0));
  EXPECT_DOUBLE_EQ(lines[1].from.y(), yPos(t.g, t.pic, 2.5));
  EXPECT_DOUBLE_EQ(lines[2].from.y(), t.top(3000));
  EXPECT_DOUBLE_EQ(lines[2].to.y(), yPos(t.g, t.pic, t.g.yBottom));
}

TEST(LineGraph, SeriesInDotsAndInRed) {
  Plot t;
  fitScale(t.g, 10, 0, 3000);
  t.g.point = {0, 1, 2, 3};
  t.g.p7 = 1;
  drawSeries(t.L, 255, 5);
  const auto circles = t.pic.callsOf(Kind::Circle);
  ASSERT_EQ(circles.size(), 3u);
  EXPECT_EQ(circles[0].radius, 5);
  EXPECT_EQ(circles[2].radius, 15);
  EXPECT_TRUE(t.pic.callsOf(Kind::Line).empty());
  // Red leaves the style dashed; a single point draws no line.
  EXPECT_EQ(t.pic.drawStyle(), LineStyle::Dash);
  t.pic.calls.clear();
  t.g.p7 = 0;
  t.g.point = {0, 4};
  drawSeries(t.L, 0, 15);
  EXPECT_TRUE(t.pic.calls.empty());
  EXPECT_EQ(t.pic.drawStyle(), LineStyle::Solid);
}

TEST(LineGraph, ItemListsEndAtAnElementThatDoesNotRead) {
  struct Case {
    const char* list;
    std::vector<int> items;
  };
  const Case cases[] = {
      {"2/5-6", {2, 5, 6}},
      {"3-1", {1, 2, 3}},
      {"1-2/-5/7", {1, 2}},
      {"-5", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(listItems(QString::fromLatin1(c.list)), c.items) << c.list;
}

}  // namespace
}  // namespace vok::test
