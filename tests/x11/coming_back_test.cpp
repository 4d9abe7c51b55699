// Another program on the screen, and the user going there and back. A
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

}  // namespace
}  // namespace vok::test
