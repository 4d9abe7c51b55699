// Keys typed while a handler waits (an announcement's interval): nothing
// acts during the wait, and afterwards each key acts once, in the window it
// was typed into, though another window took the keyboard meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <functional>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "store/TextHelpers.h"

namespace vok::test {
namespace {

// Two windows with a box each, A active.
class HeldKeys : public ::testing::Test {
 protected:
  OutsidePort port;
  QLineEdit a, b;

  void SetUp() override {
    a.setObjectName(QStringLiteral("A"));
    b.setObjectName(QStringLiteral("B"));
    b.show();
    a.show();
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a, kWaitMs));
  }
  // A wait, as a handler's announcement interval, with steps run inside it:
  // its clock stands still until they have run.
  void waitWith(const std::function<void()>& steps) {
    bool done = false;
    QElapsedTimer limit;
    limit.start();
    fakeOutside(port).clock = [&] { return done || limit.elapsed() > kWaitMs ? 1e9 : 0.0; };
    QTimer::singleShot(0, [&] {
      steps();
      done = true;
    });
    waitSec(1);
    fakeOutside(port).clock = nullptr;
    ASSERT_TRUE(done) << "the steps did not run inside the wait";
  }
  // A key typed as the platform gives it: to the window with the keyboard.
  static void type(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWindow* at = QGuiApplication::focusWindow();
    ASSERT_NE(at, nullptr);
    QTest::keyClick(at, key, mods);
  }
};

TEST_F(HeldKeys, AKeyActsOnceInTheWindowItWasTypedInto) {
  const struct {
    const char* what;
    bool otherWindowTakesTheKeyboard;
  } cases[] = {{"A keeps the keyboard", false}, {"B takes the keyboard after the key", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    a.clear();
    b.clear();
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a, kWaitMs));
    waitWith([&] {
      type(Qt::Key_7);
      if (c.otherWindowTakesTheKeyboard) {
        b.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&b, kWaitMs));
      }
    });
    EXPECT_EQ(a.text(), QString()) << "the key acted during the wait";
    settle();
    EXPECT_EQ(a.text(), QStringLiteral("7"));
    EXPECT_EQ(b.text(), QString());
  }
}

// Keys typed one after another during the wait keep their order, and a
// shortcut among them runs once, after the wait, in its place.
TEST_F(HeldKeys, KeysKeepTheirOrderAndAShortcutRunsOnceAfterTheWait) {
  QString log;
  QShortcut cut(QKeySequence(Qt::CTRL | Qt::Key_K), &a);
  QObject::connect(&cut, &QShortcut::activated, [&] { log += QStringLiteral("[cut:") + a.text() + u']'; });
  waitWith([&] {
    type(Qt::Key_1);
    type(Qt::Key_K, Qt::ControlModifier);
    type(Qt::Key_2);
  });
  EXPECT_EQ(log, QString()) << "the shortcut ran during the wait";
  EXPECT_EQ(a.text(), QString());
  settle();
  EXPECT_EQ(log, QStringLiteral("[cut:1]"));
  EXPECT_EQ(a.text(), QStringLiteral("12"));
}

// A box the program puts up over A after the wait keeps A's key back until
// it has gone: the key neither acts behind the box nor is lost.
TEST_F(HeldKeys, AKeyWaitsForTheBoxOverItsWindow) {
  waitWith([&] { type(Qt::Key_7); });
  QDialog box;
  box.setModal(true);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box, kWaitMs));
  settle();
  EXPECT_EQ(a.text(), QString()) << "the key acted behind the box";
  box.hide();
  a.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&a, kWaitMs));
  settle();
  EXPECT_EQ(a.text(), QStringLiteral("7"));
}

}  // namespace
}  // namespace vok::test
