// Which outside the free functions reach: the double of the newest live port
// that holds one, so a test's double ends with its program.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "platform/Beep.h"
#include "platform/Clock.h"

namespace vok {
namespace {

TEST(Outside, TheNewestDoubleAnswersWhileItsPortLives) {
  int olderBeeps = 0, newerBeeps = 0;
  OutsidePort older;
  test::fakeOutside(older).onBeep = [&] { ++olderBeeps; };
  beep();
  EXPECT_EQ(olderBeeps, 1);
  {
    OutsidePort newer;
    test::fakeOutside(newer).onBeep = [&] { ++newerBeeps; };
    OutsidePort withoutDouble;  // newest, but it has nothing to say
    beep();
    EXPECT_EQ(newerBeeps, 1);
    EXPECT_EQ(olderBeeps, 1);
  }
  beep();
  EXPECT_EQ(olderBeeps, 2);
  older.reset();
  beep();  // the test program's own quiet double takes it
  EXPECT_EQ(olderBeeps, 2);
  EXPECT_EQ(newerBeeps, 1);
}

TEST(Outside, AProgramsDoubleEndsWithTheProgram) {
  auto p = std::make_unique<Program>();
  test::fakeOutside(*p).clock = [] { return 42.0; };
  EXPECT_EQ(clockSeconds(), 42.0);
  p.reset();
  EXPECT_NE(clockSeconds(), 42.0);
}

}  // namespace
}  // namespace vok
