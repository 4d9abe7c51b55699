// The border fill: it stays inside a region closed by a one-pixel line,
// diagonal steps included, and leaves the border and the outside alone.
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/FloodFill.h"

namespace vok::test {
namespace {

QImage ringImage() {
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing, false);
  g.setPen(QPen(Qt::black, 0));
  // A diamond: its border is made of diagonal steps only.
  g.drawPolygon(QPolygon({QPoint(20, 2), QPoint(35, 15), QPoint(20, 28), QPoint(5, 15)}));
  return img;
}

TEST(BorderFill, StaysInsideItsRegion) {
  QImage img = ringImage();
  const long n = borderFill(img, {20, 15}, qRgb(0, 0, 0), qRgb(255, 0, 0));
  EXPECT_GT(n, 200);
  EXPECT_EQ(img.pixel(20, 15), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(39, 29), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(20, 2), qRgb(0, 0, 0));
  // The same fill again (the colour already there) ends and fills as much.
  EXPECT_EQ(borderFill(img, {20, 15}, qRgb(0, 0, 0), qRgb(255, 0, 0)), n);
  // Another colour over a filled region takes all of it.
  EXPECT_EQ(borderFill(img, {20, 15}, qRgb(0, 0, 0), qRgb(0, 0, 255)), n);
}

TEST(BorderFill, NothingFromTheBorderOrOutside) {
  QImage img = ringImage();
  const QImage before = img;
  EXPECT_EQ(borderFill(img, {20, 2}, qRgb(0, 0, 0), qRgb(255, 0, 0)), 0);
  EXPECT_EQ(borderFill(img, {-1, 5}, qRgb(0, 0, 0), qRgb(255, 0, 0)), 0);
  EXPECT_EQ(borderFill(img, {40, 5}, qRgb(0, 0, 0), qRgb(255, 0, 0)), 0);
  EXPECT_EQ(img, before);
  // The outside is one region around the diamond.
  EXPECT_EQ(borderFill(img, {0, 0}, qRgb(0, 0, 0), qRgb(0, 255, 0)) + borderFill(img, {20, 15}, qRgb(0, 0, 0), qRgb(0, 0, 255)) +
                [&] {
                  long black = 0;
                  for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x) black += img.pixel(x, y) == qRgb(0, 0, 0);
                  return black;
                }(),
            40 * 30);
}

}  // namespace
}  // namespace vok::test
