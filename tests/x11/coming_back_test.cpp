// Another program on the screen, and the user going there and back, or
// between the program's windows. A
// window the program shows meanwhile (a box too) leaves that program its
// keyboard without refusing the keyboard itself: it is shown not to be
// activated. Back by the window manager's hand to a window of the program,
// with or without the WM_TAKE_FOCUS message that some window managers send
// and others do not, that window is where the user is, or the box over it:
// keys typed at once act there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "TestSupport.h"
#include "platform/Foreground.h"
#include "platform/InputHold.h"
#include "platform/KeyRoute.h"
#include "x11/Desktop.h"
#include "x11/Typist.h"
#include "x11/XServer.h"

namespace vok::test {
namespace {

class ComingBackX : public ::testing::Test {
 protected:
  OutsidePort port;
  Typist typist;
  Desktop desktop;
  QLineEdit main;
  QLineEdit window;
  QPointer<QDialog> box;
  QString boxText;

  void SetUp() override {
    if (!noXServer().empty()) GTEST_SKIP() << noXServer();
    followUserInput();
    followForeground();
    fakeOutside(port);
    main.setWindowTitle(QStringLiteral("main"));
    window.setWindowTitle(QStringLiteral("window"));
    main.move(0, 0);
    window.move(300, 0);
    main.show();
    activate(&main);
  }

  // The window has the keyboard, as the server and the toolkit both know.
  void activate(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::focusWindow() == w->windowHandle() && desktop.focus() == w->winId(); },
        kWaitMs));
  }

  // A box over the windows, put up as a run's end puts one up; `meanwhile`
  // runs once it is shown, in its own loop. Its text is kept as Return
  // answers it.
  void putUpBox(const std::function<void()>& meanwhile) {
    QDialog b;
    b.setWindowTitle(QStringLiteral("box"));
    auto* edit = new QLineEdit(&b);
    QObject::connect(edit, &QLineEdit::returnPressed, &b, [&] {
      boxText = edit->text();
      b.accept();
    });
    QTimer::singleShot(kWaitMs, &b, &QDialog::reject);
    QTimer::singleShot(0, &b, meanwhile);
    box = &b;
    b.exec();
  }
};

TEST_F(ComingBackX, BackByTheWindowManagerTheKeyboardGoesWhereTheUserWas) {
  enum class Meanwhile { Nothing, WindowShown, BoxShown };
  struct Case {
    const char* what;
    QWidget* leftFrom;  // has the keyboard as the user goes
    Meanwhile meanwhile;
    QStringList keys;  // typed at once after the return
    QString inMain, inWindow, inBox;
  };
  const Case cases[] = {
      {"left from a window, back by the main window", &window, Meanwhile::Nothing, {"a", "b"}, "ab", "", ""},
      {"left from the main window, back by it", &main, Meanwhile::Nothing, {"a", "b"}, "ab", "", ""},
      {"a window shown meanwhile", &main, Meanwhile::WindowShown, {"a", "b"}, "ab", "", ""},
      {"a box shown meanwhile", &main, Meanwhile::BoxShown, {"a", "b", "Return"}, "", "", "ab"},
  };
  for (const bool takeFocus : {true, false})
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(takeFocus ? "with WM_TAKE_FOCUS" : "without WM_TAKE_FOCUS");
    window.hide();
    main.clear();
    window.clear();
    boxText.clear();
    if (c.leftFrom == &window) window.show();
    activate(c.leftFrom);
    desktop.goElsewhere();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::focusWindow(); }, kWaitMs));
    auto back = [&](QWidget* to) {
      if (to != c.leftFrom) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.viewable(to->winId()); }, kWaitMs));
        // Given the time to take the keyboard, it does not; nor does it
        // refuse it, and it is shown not to be activated.
        QTest::qWait(300);
        EXPECT_TRUE(desktop.elsewhere()) << "a window shown while another program had the keyboard took it";
        EXPECT_TRUE(desktop.takesKeyboard(to->winId()));
        EXPECT_EQ(desktop.userTime(to->winId()), 0UL);
      }
      // Back by the window manager's hand to the main window, and keys
      // typed at once.
      desktop.comeBackTo(main.winId(), takeFocus);
      typist.type(c.keys);
      auto done = [&] { return main.text() == c.inMain && window.text() == c.inWindow && boxText == c.inBox; };
      EXPECT_TRUE(QTest::qWaitFor(done, kWaitMs))
          << "main [" << main.text().toStdString() << "] window [" << window.text().toStdString() << "] box ["
          << boxText.toStdString() << "]";
      // (The box has gone by now: answered.)
      if (to != box) {
        EXPECT_EQ(desktop.focus(), main.winId());
      }
    };
    switch (c.meanwhile) {
      case Meanwhile::Nothing:
        back(c.leftFrom);
        break;
      case Meanwhile::WindowShown:
        window.show();
        bringForward(&window);
        back(&window);
        break;
      case Meanwhile::BoxShown:
        putUpBox([&] { back(box); });
        break;
    }
  }
}

// Where the user brings the keyboard is an arrival, heard once: by the
// window manager's hand to another window of the program (with or without
// WM_TAKE_FOCUS), or back from another program; where the program asked for
// it is not, nor a window's first arrival.
TEST_F(ComingBackX, AnArrivalIsTheUsersWhereTheProgramDidNotAskForIt) {
  window.show();
  bringForward(&window);
  auto has = [this](QWidget* w) {
    return QTest::qWaitFor(
        [&] { return desktop.focus() == w->winId() && QGuiApplication::focusWindow() == w->windowHandle(); },
        kWaitMs);
  };
  const unsigned long start = arrivalsByUser();
  ASSERT_TRUE(has(&window));
  EXPECT_EQ(arrivalsByUser(), start) << "the window's first arrival, asked for by the program";
  struct Case {
    const char* what;
    std::function<void()> move;
    QWidget* to;
    unsigned long arrivals;
  };
  const Case cases[] = {
      {"to the main window by the window manager", [&] { desktop.comeBackTo(main.winId(), false); }, &main, 1},
      // (As the window manager answers the program's ask.)
      {"to the window as the program asked",
       [&] {
         keyboardAsked(window.windowHandle());
         desktop.comeBackTo(window.winId(), true);
       },
       &window, 0},
      {"to the main window by the window manager, WM_TAKE_FOCUS sent", [&] { desktop.comeBackTo(main.winId(), true); },
       &main, 1},
      {"away, and back to the main window",
       [&] {
         desktop.goElsewhere();
         ASSERT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::focusWindow(); }, kWaitMs));
         desktop.comeBackTo(main.winId(), false);
       },
       &main, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned long before = arrivalsByUser();
    c.move();
    ASSERT_TRUE(has(c.to));
    EXPECT_EQ(arrivalsByUser() - before, c.arrivals);
  }
}

// Back before the toolkit saw the keyboard go (it waits a moment for a
// focus to come back before it tells a window that it lost it): the window
// is left and activated again, as after a longer stay away, and so tells
// where the user is.
TEST_F(ComingBackX, BackAtOnceTheWindowIsActivatedAgain) {
  struct Activations : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::WindowActivate) ++n;
      return false;
    }
  } activations;
  main.installEventFilter(&activations);
  struct Case {
    const char* what;
    std::function<void()> leave, back;
  };
  const Case cases[] = {
      {"from another program", [&] { desktop.goElsewhere(); }, [] {}},
      {"from minimised", [&] { desktop.minimise(main.winId()); }, [&] { desktop.restore(main.winId()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = activations.n;
    const unsigned long arrivals = arrivalsByUser();
    c.leave();
    c.back();
    desktop.comeBackTo(main.winId(), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations.n > before; }, kWaitMs));
    EXPECT_EQ(arrivalsByUser() - arrivals, 1u);
    EXPECT_EQ(QGuiApplication::focusWindow(), main.windowHandle());
  }
}

}  // namespace
}  // namespace vok::test
