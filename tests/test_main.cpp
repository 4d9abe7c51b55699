// Every test program runs its tests inside one QApplication on the offscreen
// platform, so window tests drive real widgets with real key events. Nothing
// reaches the world outside: no sound, no system box waiting for a click, no
// process started, unless a test puts its own double in.
#include <gtest/gtest.h>

#include <QApplication>

#include "TestSupport.h"

namespace {

// The offscreen platform says what it cannot do for every window raised,
// sized or grabbing the keyboard (a menu opening): thousands of lines that
// would bury a failing test's own in the log. Every other message goes
// through.
QtMessageHandler passOn = nullptr;
void dropPlatformChatter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support "))) return;
  passOn(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no windows: ctest lists every test program
  // before it runs it, and the application's start-up (platform, fonts)
  // would be paid for nothing.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  passOn = qInstallMessageHandler(dropPlatformChatter);
  QApplication app(argc, argv);
  vok::OutsidePort quiet;
  vok::test::fakeOutside(quiet);
  return RUN_ALL_TESTS();
}
