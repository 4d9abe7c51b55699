// A window placed directly under another stays on the screen: it moves up
// (over the window above, if need be) rather than open below the bottom
// edge, and never above the top or off a side.
#include <gtest/gtest.h>

#include "platform/Placement.h"

namespace vok::test {
namespace {

TEST(Placement, UnderAnotherWindowAndOnTheScreen) {
  const QRect screen(0, 0, 1024, 768);
  struct Case {
    const char* what;
    QRect above;
    QSize frame;
    QPoint at;
  } cases[] = {
      {"room below: directly under", QRect(0, 0, 800, 300), QSize(600, 400), QPoint(0, 300)},
      {"the result window under the series window ending at y 783", QRect(0, 220, 830, 564), QSize(717, 454),
       QPoint(0, 314)},
      {"exactly to the bottom edge", QRect(10, 0, 800, 368), QSize(600, 400), QPoint(10, 368)},
      {"taller than the screen: from the top", QRect(0, 100, 800, 300), QSize(600, 900), QPoint(0, 0)},
      {"past the right edge: moved in", QRect(600, 0, 400, 200), QSize(717, 300), QPoint(307, 200)},
      {"above window off the left edge", QRect(-50, 0, 400, 200), QSize(300, 300), QPoint(0, 200)},
  };
  for (const Case& c : cases) EXPECT_EQ(placedUnder(c.above, c.frame, screen), c.at) << c.what;
  // A screen that does not start at the origin (a panel above it).
  EXPECT_EQ(placedUnder(QRect(0, 30, 800, 700), QSize(600, 400), QRect(0, 30, 1024, 738)), QPoint(0, 368));
}

}  // namespace
}  // namespace vok::test
