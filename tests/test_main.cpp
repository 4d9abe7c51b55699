// Every test program runs its tests inside one QApplication on the offscreen
// platform, so window tests drive real widgets with real key events. Nothing
// reaches the world outside: no sound, no system box waiting for a click, no
// process started, unless a test puts its own double in.
#include <gtest/gtest.h>

#include <QApplication>

#include "TestSupport.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no windows: ctest lists every test program
  // before it runs it, and the application's start-up (platform, fonts)
  // would be paid for nothing.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vok::OutsidePort quiet;
  vok::test::fakeOutside(quiet);
  return RUN_ALL_TESTS();
}
