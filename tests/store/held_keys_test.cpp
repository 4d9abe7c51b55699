// The user's input while a handler waits (an announcement's interval):
// nothing acts during the wait, and afterwards each input acts once, in its
// order: a key where the keyboard is then, a click or the window manager's
// close in the window it came to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <functional>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/InputHold.h"
#include "store/TextHelpers.h"

namespace vok::test {
namespace {

// Two windows with a box each, A active.
class HeldKeys : public ::testing::Test {
 protected:
  OutsidePort port;
  QLineEdit a, b;

  void SetUp() override {
    // As the program does at its start: the input whose handling is under
    // way is known before the first wait.
    followUserInput();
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
    // The keys of each wait are typed at a later moment than any before:
    // the route orders input by the time it was typed, to the millisecond,
    // and a case's key stamped with the millisecond of the last case's
    // would be taken as typed back then. (The toolkit's input clock ticks
    // its milliseconds from another start than this one: two ticks here
    // make sure of one there.)
    ASSERT_TRUE(QTest::qWaitFor([] { return sinceStart().elapsed() >= lastTyped() + 2; }, kWaitMs));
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
    lastTyped() = sinceStart().elapsed();
  }
  static QElapsedTimer& sinceStart() {
    static QElapsedTimer t = [] {
      QElapsedTimer s;
      s.start();
      return s;
    }();
    return t;
  }
  static qint64& lastTyped() {
    static qint64 at = -2;
    return at;
  }
  // The window manager's close as the toolkit hands it on: to the window
  // itself, not the program's own close().
  static void closeFromOutside(QWidget* w) {
    QCloseEvent e;
    QCoreApplication::sendEvent(w->windowHandle(), &e);
  }
  static void activate(QWidget* w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kWaitMs));
  }
};

// A key typed during the wait acts once after it, where the keyboard is
// then.
TEST_F(HeldKeys, AKeyActsOnceAfterTheWaitWhereTheKeyboardIs) {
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
    QLineEdit& there = c.otherWindowTakesTheKeyboard ? b : a;
    QLineEdit& elsewhere = c.otherWindowTakesTheKeyboard ? a : b;
    EXPECT_EQ(there.text(), QStringLiteral("7"));
    EXPECT_EQ(elsewhere.text(), QString());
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

// A box the program puts up over A after the wait: a key held for A is
// typed where the user now is, the box, as the toolkit's modality has it;
// the window manager's close waits for the box to go. Neither acts behind
// the box, nor is lost.
TEST_F(HeldKeys, WhatWasHeldForAWindowGoesToTheBoxOverItOrWaitsForIt) {
  struct Case {
    const char* what;
    std::function<void()> held;
    QString inBox;
    bool closes;
  };
  const Case cases[] = {
      {"a key", [] { type(Qt::Key_7); }, QStringLiteral("7"), false},
      {"a close from outside", [this] { closeFromOutside(&a); }, QString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    activate(&a);
    a.clear();
    waitWith(c.held);
    QDialog box;
    box.setModal(true);
    auto* edit = new QLineEdit(&box);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box, kWaitMs));
    settle();
    EXPECT_EQ(edit->text(), c.inBox);
    EXPECT_EQ(a.text(), QString()) << "it acted behind the box";
    EXPECT_TRUE(a.isVisible());
    box.hide();
    a.activateWindow();
    if (c.closes) {
      EXPECT_TRUE(QTest::qWaitFor([this] { return !a.isVisible(); }, kWaitMs)) << "it was lost";
    }
    settle();
    EXPECT_EQ(a.text(), QString());
  }
}

// A window deleted on close that the window manager closes while a handler
// waits goes only after the wait: the handler's step after its wait still
// has it. The program's own close is not held.
TEST_F(HeldKeys, AWindowClosedFromOutsideGoesAfterTheWait) {
  for (const bool outside : {true, false}) {
    SCOPED_TRACE(outside ? "closed from outside" : "closed by the program");
    auto* w = new QLineEdit;
    w->setAttribute(Qt::WA_DeleteOnClose);
    activate(w);
    QPointer<QLineEdit> kept(w);
    waitWith([&] {
      if (outside)
        closeFromOutside(w);
      else
        w->close();
    });
    if (!outside) {
      EXPECT_TRUE(!kept || !kept->isVisible()) << "the program's own close waited";
      settle();
      delete kept;
      continue;
    }
    ASSERT_TRUE(kept) << "the window was deleted inside the wait";
    EXPECT_TRUE(w->isVisible());
    w->setText(QStringLiteral("still here"));  // the handler's step after its wait
    settle();
    EXPECT_FALSE(kept) << "the close was lost";
  }
}

// Keys typed into a window and then its close, from outside or by a key of
// its own: the keys act in that window, in their place before the close; a
// key typed after the close acts in the window the keyboard comes back to
// (A, the one the user was in before), never in the window that went, though
// the window manager gives the keyboard to another window first.
TEST_F(HeldKeys, KeysThenACloseFromOutside) {
  const struct {
    const char* what;
    bool outside;
    bool bFirst;
    QString inA;
    int beeps;
  } cases[] = {{"closed from outside", true, false, QStringLiteral("8"), 0},
               {"closed by its own Esc", false, false, QStringLiteral("8"), 0},
               {"closed by its own Esc, B given the keyboard first", false, true, QStringLiteral("8"), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    a.clear();
    b.clear();
    activate(&a);
    auto* w = new QLineEdit;
    w->setAttribute(Qt::WA_DeleteOnClose);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    QObject::connect(esc, &QShortcut::activated, w, &QWidget::close);
    QString typedInW;
    QObject::connect(w, &QLineEdit::textChanged, [&](const QString& t) { typedInW = t; });
    activate(w);
    QPointer<QLineEdit> kept(w);
    int beeps = 0;
    fakeOutside(port).onBeep = [&] { ++beeps; };
    waitWith([&] {
      type(Qt::Key_7);
      if (c.outside)
        closeFromOutside(w);
      else
        type(Qt::Key_Escape);
      type(Qt::Key_8);
    });
    settle();
    // The window manager gives the keyboard to the window beneath (after
    // another, for a moment).
    if (c.bFirst) {
      activate(&b);
      settle();
    }
    activate(&a);
    settle();
    fakeOutside(port).onBeep = nullptr;
    EXPECT_EQ(typedInW, QStringLiteral("7"));
    EXPECT_FALSE(kept) << "the window stayed";
    EXPECT_EQ(a.text(), c.inA);
    EXPECT_EQ(b.text(), QString());
    EXPECT_EQ(beeps, c.beeps);
    delete kept;
  }
}

// A context-menu request and input-method text wait with the keys and come
// in their order.
TEST_F(HeldKeys, AContextMenuAndInputMethodTextKeepTheirPlace) {
  struct Box : QLineEdit {
    QString log;
    void keyPressEvent(QKeyEvent* e) override { log += e->text(); }
    void contextMenuEvent(QContextMenuEvent*) override { log += QStringLiteral("[menu]"); }
    void inputMethodEvent(QInputMethodEvent* e) override { log += e->commitString(); }
  } box;
  activate(&box);
  waitWith([&] {
    type(Qt::Key_1);
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(1, 1), box.mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(box.windowHandle(), &menu);
    QInputMethodEvent text;
    text.setCommitString(QStringLiteral("あ"));
    QCoreApplication::sendEvent(&box, &text);
    type(Qt::Key_2);
  });
  EXPECT_EQ(box.log, QString()) << "input acted during the wait";
  settle();
  EXPECT_EQ(box.log, QStringLiteral("1[menu]あ2"));
}

// Return in A waits (its announcement) and then puts up a box; a second
// Return typed meanwhile was typed ahead for that box: it answers it, and
// A's Return acts once.
TEST_F(HeldKeys, AKeyTypedAheadAnswersTheBoxTheKeyBeforeBroughtUp) {
  int returns = 0;
  int answer = -1;
  QObject::connect(&a, &QLineEdit::returnPressed, [&] {
    ++returns;
    waitWith([&] { type(Qt::Key_Return); });
    QDialog box;
    QPushButton ok(QStringLiteral("OK"), &box);
    ok.setDefault(true);
    QObject::connect(&ok, &QPushButton::clicked, &box, &QDialog::accept);
    // A key that never comes fails the test rather than hanging it.
    QTimer::singleShot(kWaitMs, &box, &QDialog::reject);
    answer = box.exec();
  });
  type(Qt::Key_Return);
  settle();
  EXPECT_EQ(answer, QDialog::Accepted);
  EXPECT_EQ(returns, 1);
}

}  // namespace
}  // namespace vok::test
