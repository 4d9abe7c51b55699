// The speaking-window helper on a stand-in window: what it hears and when.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/TextHelpers.h"

namespace vok::test {
namespace {

struct StandIn {
  TestProgram tp;
  QWidget w;
  QLineEdit* edit = new QLineEdit(&w);
  QPushButton* ok = new QPushButton(QStringLiteral("OK"), &w);
  QStringList heard;
  SpeakingWindow* sw = new SpeakingWindow(tp.p, &w);
  QStringList clip;  // what reached the clipboard, as a screen reader hears it
  QObject clipGuard;

  StandIn() {
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &clipGuard, [this] {
      if (!QGuiApplication::clipboard()->text().isEmpty()) clip << QGuiApplication::clipboard()->text();
    });
    auto* l = new QVBoxLayout(&w);
    l->addWidget(edit);
    l->addWidget(ok);
    // A window shortcut on the describe key must not take it from the helper.
    auto* menuKey = new QAction(&w);
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A));
    QObject::connect(menuKey, &QAction::triggered, [this] { heard << "shortcut"; });
    w.addAction(menuKey);
    sw->firstActivation = [this] { heard << "opened"; };
    sw->focused = [this](QWidget* c) { heard << QStringLiteral("focus ") + QLatin1String(c->metaObject()->className()); };
    sw->describeControl = [this](QWidget* c) { heard << QStringLiteral("describe ") + QLatin1String(c->metaObject()->className()); };
    sw->describeWindow = [this] { heard << "window"; };
    sw->watchAll();
    edit->setFocus();
  }
  void show() {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kWaitMs));
  }
};

// The stand-in at the speaking level, a second passing at each look at
// the clock, whose return to the input box says "the box".
struct ReturnStandIn : StandIn {
  double now = 1000;
  ReturnStandIn() {
    tp.p.talkLevel = 1;
    fakeOutside(tp.p).clock = [this] { return now += 1; };
    sw->returned = [this](QWidget* c) {
      if (c == edit) talkMain(tp.p, QStringLiteral("the box"));
    };
  }
};

TEST(SpeakingWindow, OpeningThenEachFocusOnce) {
  StandIn s;
  s.show();
  // The control focused before the window opened is heard after the opening.
  EXPECT_EQ(s.heard, (QStringList{"opened", "focus QLineEdit"}));
  s.heard.clear();
  s.ok->setFocus();
  s.ok->setFocus();  // no new focus
  s.edit->setFocus();
  EXPECT_EQ(s.heard, (QStringList{"focus QPushButton", "focus QLineEdit"}));

  // The window coming back to the front is no new focus and no new opening.
  s.heard.clear();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, test::kWaitMs));
  s.w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w, test::kWaitMs));
  EXPECT_TRUE(s.heard.isEmpty()) << s.heard.join(u'|').toStdString();

  // After an unload the next activation is a first one again.
  s.w.hide();
  s.sw->reset();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, test::kWaitMs));
  s.show();
  EXPECT_EQ(s.heard.value(0), QStringLiteral("opened"));
}

TEST(SpeakingWindow, KeysOfTheWindowWinOverShortcutsAndEditing) {
  StandIn s;
  s.show();
  s.heard.clear();
  QTest::keyClick(s.edit, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  QTest::keyClick(s.edit, Qt::Key_N, Qt::AltModifier);
  QTest::keyClick(s.edit, Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(s.heard, QStringList{"window"});
  EXPECT_EQ(s.edit->text(), QString());  // neither typed into the box

  QTest::keyClick(s.ok, Qt::Key_PageDown, Qt::ShiftModifier);
  QTest::keyClick(s.ok, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(s.heard, (QStringList{"window", "describe QPushButton", "describe QPushButton"}));
}

TEST(SpeakingWindow, EnterPressesTheFocusedButtonUnlessTheWindowTakesIt) {
  StandIn s;
  int pressed = 0;
  QObject::connect(s.ok, &QPushButton::clicked, [&pressed] { ++pressed; });
  s.show();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int presses;
  };
  for (const Case c : {Case{Qt::Key_Return, Qt::NoModifier, 1}, Case{Qt::Key_Enter, Qt::KeypadModifier, 1},
                       Case{Qt::Key_Return, Qt::ShiftModifier, 0}, Case{Qt::Key_Return, Qt::ControlModifier, 0}}) {
    pressed = 0;
    QTest::keyClick(s.ok, c.key, c.mods);
    EXPECT_EQ(pressed, c.presses) << c.key << " " << c.mods;
  }
  // Enter in the edit box is the box's; a disabled button is not pressed.
  pressed = 0;
  QTest::keyClick(s.edit, Qt::Key_Return);
  EXPECT_EQ(pressed, 0);
  // A window that gives Enter a meaning of its own keeps it.
  s.sw->keyPress = [&s](QWidget*, QKeyEvent* k) {
    if (k->key() != Qt::Key_Return) return false;
    s.heard << "own enter";
    return true;
  };
  s.heard.clear();
  QTest::keyClick(s.ok, Qt::Key_Return);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(s.heard, QStringList{"own enter"});
}

// A grid is left by Tab and Shift+Tab whatever its cell, a grid made after
// the helper watched included, while its arrows stay its own; and a Tab
// stop the window says nothing of is heard by its kind and content, a focus
// the window moves itself is not.
TEST(SpeakingWindow, TabLeavesGridsAndEveryTabStopIsHeard) {
  StandIn s;
  auto* grid = new QTableWidget(3, 2, &s.w);
  s.w.layout()->addWidget(grid);
  QWidget::setTabOrder(s.edit, grid);
  QWidget::setTabOrder(grid, s.ok);
  for (int r = 0; r < 3; ++r) grid->setItem(r, 1, new QTableWidgetItem(QStringLiteral("cell%1").arg(r)));
  s.sw->focused = [&s](QWidget* c) {
    if (c == s.edit) talkMain(s.tp.p, QStringLiteral("own words"));
  };
  s.tp.p.talkLevel = 1;
  s.tp.p.talkInterval = 0;
  double now = 1000;
  fakeOutside(s.tp.p).clock = [&now] { return now += 1; };
  QStringList& clip = s.clip;
  s.show();
  QApplication::processEvents();  // the late grid is watched once the window is made

  grid->setFocus();
  grid->setCurrentCell(1, 1);
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentRow(), 2);
  struct Case {
    const char* how;
    QWidget* from;
    Qt::KeyboardModifiers mods;
    QWidget* to;
    const char* heard;
  };
  const Case cases[] = {
      {"Tab", grid, Qt::NoModifier, s.ok, "OKｺﾏﾝﾄﾞﾎﾞﾀﾝ"},
      {"Shift+Tab", grid, Qt::ShiftModifier, s.edit, "own words"},
      {"Ctrl+Tab", grid, Qt::ControlModifier, s.ok, "OKｺﾏﾝﾄﾞﾎﾞﾀﾝ"},
      {"Tab into the grid", s.edit, Qt::NoModifier, grid, "cell2､ｸﾞﾘｯﾄﾞ"},
  };
  for (const Case& c : cases) {
    c.from->setFocus();
    QApplication::processEvents();
    clip.clear();
    QTest::keyClick(c.from, Qt::Key_Tab, c.mods);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), c.to) << c.how;
    EXPECT_EQ(clip, QStringList{QString::fromUtf8(c.heard)}) << c.how << ": " << clip.join(u'|').toStdString();
    EXPECT_EQ(grid->currentRow(), 2) << c.how;
    EXPECT_EQ(grid->currentColumn(), 1) << c.how;
  }
  // The window's own move of the focus is left as the window speaks it.
  clip.clear();
  s.ok->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(clip.isEmpty()) << clip.join(u'|').toStdString();
}

// The release of a key reaches the window's key-up speech only where the key
// was pressed and only when it was struck for itself: not the Tab or the
// Shift of Shift+Tab landing in the control Tab went to, not the keys of the
// window description, not Shift held for another key. Shift struck alone,
// typing and the describe keys reach it.
TEST(SpeakingWindow, ReleasesOfKeysThatOnlyMoveOrDescribeReachNoControl) {
  StandIn s;
  auto* second = new QLineEdit(&s.w);
  s.w.layout()->addWidget(second);
  QWidget::setTabOrder(s.edit, second);
  QStringList released;
  s.sw->keyRelease = [&released](QWidget* c, QKeyEvent* k) {
    released << QStringLiteral("%1 %2").arg(c->metaObject()->className()).arg(QKeySequence(k->key()).toString());
  };
  s.show();
  second->setFocus();
  struct Case {
    const char* how;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QStringList released;
  };
  const Case cases[] = {
      {"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier, {}},
      {"Tab", Qt::Key_Tab, Qt::NoModifier, {}},
      {"Shift+Ctrl+A", Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, {}},
      {"Alt+N", Qt::Key_N, Qt::AltModifier, {}},
      {"Ctrl alone", Qt::Key_Control, Qt::NoModifier, {}},
      {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, {QStringLiteral("QLineEdit Right")}},
      {"Shift alone", Qt::Key_Shift, Qt::NoModifier, {QStringLiteral("QLineEdit Shift")}},
      {"a typed key", Qt::Key_B, Qt::NoModifier, {QStringLiteral("QLineEdit B")}},
      {"Shift+PageDown", Qt::Key_PageDown, Qt::ShiftModifier, {QStringLiteral("QLineEdit PgDown")}},
  };
  for (const Case& c : cases) {
    released.clear();
    strike(c.key, c.mods);
    EXPECT_EQ(released, c.released) << c.how;
  }
  // A key pressed in another window is not this window's on its release.
  released.clear();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, test::kWaitMs));
  QTest::keyPress(&other, Qt::Key_Return);
  s.w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w, test::kWaitMs));
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(released.isEmpty()) << released.join(u'|').toStdString();
}

// A window's own focus words that wait before they speak (the wait runs the
// event loop) are the one announcement of the Tab: the fallback for a
// silent stop waits for them.
TEST(SpeakingWindow, OwnFocusWordsThatWaitAreHeardAlone) {
  StandIn s;
  s.tp.p.talkLevel = 1;
  s.tp.p.talkInterval = 0.5;
  double now = 1000;
  fakeOutside(s.tp.p).clock = [&now] { return now += 0.1; };
  struct OwnWords : QObject {
    Program& p;
    QWidget* button;
    explicit OwnWords(Program& p, QWidget* b) : p(p), button(b) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      if (o == button && e->type() == QEvent::FocusIn) {
        waitSec(p.talkInterval);
        talkMain(p, QStringLiteral("OKｺﾏﾝﾄﾞぼたん"));
      }
      return false;
    }
  } own(s.tp.p, s.ok);
  s.ok->installEventFilter(&own);
  s.sw->focused = nullptr;
  QStringList& clip = s.clip;
  s.show();
  s.edit->setFocus();
  QApplication::processEvents();
  clip.clear();
  strike(Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == s.ok; }, test::kWaitMs));
  QApplication::processEvents();
  EXPECT_EQ(clip, QStringList{QStringLiteral("OKｺﾏﾝﾄﾞぼたん")});
}

// Back in a window after a window of the program over it went, the control
// the focus came back to is said once, in the window's words for a return,
// else by its kind and content; not when something was said after the
// window went (the result of what it did). The window's focus handling is
// not run again.
TEST(SpeakingWindow, AReturnSaysTheControlOnce) {
  ReturnStandIn s;
  QStringList& clip = s.clip;
  s.show();
  QWidget sub;
  auto* subBox = new QLineEdit(&sub);
  new SpeakingWindow(s.tp.p, &sub);
  const auto visit = [&](const std::function<void()>& afterClosing) {
    sub.show();
    sub.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&sub, test::kWaitMs));
    subBox->setFocus();
    QApplication::processEvents();
    clip.clear();
    sub.hide();
    if (afterClosing) afterClosing();
    s.w.activateWindow();  // as the window manager does
    EXPECT_TRUE(QTest::qWaitForWindowActive(&s.w, test::kWaitMs));
    settle();  // the return's words come once the window is back
  };
  s.heard.clear();
  visit({});
  EXPECT_EQ(clip, QStringList{QStringLiteral("the box")});
  EXPECT_TRUE(s.heard.isEmpty()) << s.heard.join(u'|').toStdString();
  visit([&s] { talkMain(s.tp.p, QStringLiteral("done")); });
  EXPECT_EQ(clip, QStringList{QStringLiteral("done")});
  // Back to a control the window says nothing of: its kind and content.
  s.ok->setFocus();
  QApplication::processEvents();
  visit({});
  EXPECT_EQ(clip, QStringList{QStringLiteral("OKｺﾏﾝﾄﾞﾎﾞﾀﾝ")});
}

// Back from another program's window (by Alt+Tab, or as a click brings the
// window back), the window the keyboard comes to says where it is, as on a
// return from a window of its own: each time, though at the control told
// before. Going between the program's own windows says nothing.
TEST(SpeakingWindow, BackFromAnotherProgramTheWindowSaysWhereTheKeyboardIs) {
  ReturnStandIn s;
  s.show();
  settle();
  QWidget between;  // a window the keyboard goes to on the way
  between.show();
  const auto backFrom = [&](bool anotherProgram) {
    between.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&between, test::kWaitMs));
    if (anotherProgram) {
      QApplicationStateChangeEvent left(Qt::ApplicationInactive);
      QCoreApplication::sendEvent(QCoreApplication::instance(), &left);
    }
    s.clip.clear();
    s.w.activateWindow();  // as the window manager does
    EXPECT_TRUE(QTest::qWaitForWindowActive(&s.w, test::kWaitMs));
    settle();
    return s.clip;
  };
  EXPECT_EQ(backFrom(true), QStringList{QStringLiteral("the box")});
  EXPECT_EQ(backFrom(true), QStringList{QStringLiteral("the box")});
  EXPECT_EQ(backFrom(false), QStringList{});
}

// A run's window, shown to take the keyboard, that says what it does and
// goes before it ever has the keyboard (a short sort after its last
// question): the window the user comes back to still says where the
// keyboard is, after the run's words.
TEST(SpeakingWindow, AReturnAfterARunWhoseWindowNeverHadTheKeyboardIsHeard) {
  ReturnStandIn s;
  s.show();
  QWidget box;  // the run's last question
  new QLineEdit(&box);
  new SpeakingWindow(s.tp.p, &box);
  box.show();
  box.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box, test::kWaitMs));
  settle();
  QWidget progress;
  new SpeakingWindow(s.tp.p, &progress);
  s.clip.clear();
  // The answer: the box goes, the run shows its window, says what it
  // does, ends and takes the window away, all in one step.
  box.hide();
  progress.show();
  talkMain(s.tp.p, QStringLiteral("working"));
  progress.hide();
  s.w.activateWindow();  // as the window manager does
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w, test::kWaitMs));
  settle();
  EXPECT_EQ(s.clip, (QStringList{QStringLiteral("working"), QStringLiteral("the box")}));
}

// A window that comes up as the user goes back (the work a box asked for
// opens it as the window under the box gets the keyboard again, before the
// window manager activates the new one) is heard alone: the window under
// it names none of its controls on the way.
TEST(SpeakingWindow, AWindowOpenedOnTheWayBackIsHeardAlone) {
  StandIn s;
  s.tp.p.talkLevel = 1;
  double now = 1000;
  fakeOutside(s.tp.p).clock = [&now] { return now += 1; };
  QStringList& clip = s.clip;
  s.show();
  s.ok->setFocus();
  QWidget box;
  new QLineEdit(&box);
  new SpeakingWindow(s.tp.p, &box);
  QWidget graph;
  graph.setWindowTitle(QStringLiteral("graph"));
  (new QLineEdit(&graph))->setAccessibleName(QStringLiteral("value"));
  (new SpeakingWindow(s.tp.p, &graph))->sayOpening();
  // The work that goes on once the box has gone shows the graph.
  struct ShowOnReturn : QObject {
    QWidget* graph = nullptr;
    bool armed = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (armed && e->type() == QEvent::WindowActivate) {
        armed = false;
        QTimer::singleShot(0, graph, [g = graph] { g->show(); });
      }
      return false;
    }
  } work;
  work.graph = &graph;
  s.w.installEventFilter(&work);
  box.show();
  box.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box, test::kWaitMs));
  settle();
  clip.clear();
  work.armed = true;
  box.hide();
  s.w.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.isVisible(); }, test::kWaitMs));
  settle();
  graph.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&graph, test::kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return clip.filter(QStringLiteral("graph")).size() == 1; }, test::kWaitMs))
      << "the graph was not heard: " << clip.join(u'|').toStdString();
  settle();
  EXPECT_EQ(clip.size(), 1) << clip.join(u'|').toStdString();
}

// A window the program has hidden says nothing when the window manager
// hands it the keyboard on its way out: the user is elsewhere.
TEST(SpeakingWindow, AHiddenWindowNamesNoControl) {
  StandIn s;
  s.show();
  s.w.hide();
  s.sw->reset();
  s.heard.clear();
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&s.w, &activate);
  QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(s.ok, &in);
  settle();
  EXPECT_TRUE(s.heard.isEmpty()) << s.heard.join(u'|').toStdString();
}

// The options of a set move by the four arrows as a set of options does,
// each step chosen and heard, round from the last to the first.
TEST(SpeakingWindow, ArrowsMoveThroughASetOfOptions) {
  StandIn s;
  s.tp.p.talkLevel = 1;
  double now = 1000;
  fakeOutside(s.tp.p).clock = [&now] { return now += 1; };
  auto* frame = new QWidget(&s.w);
  s.w.layout()->addWidget(frame);
  QRadioButton* o[3];
  for (int i = 0; i < 3; ++i) {
    o[i] = new QRadioButton(QStringLiteral("COM%1").arg(i + 1), frame);
    o[i]->setGeometry(4 + 74 * i, 6, 70, 22);
  }
  o[1]->setChecked(true);
  s.sw->focused = nullptr;
  QStringList& clip = s.clip;
  s.show();
  QApplication::processEvents();
  o[1]->setFocus();
  struct Case {
    Qt::Key key;
    int to;
  };
  for (const Case c : {Case{Qt::Key_Down, 2}, Case{Qt::Key_Down, 0}, Case{Qt::Key_Right, 1}, Case{Qt::Key_Up, 0},
                       Case{Qt::Key_Left, 2}, Case{Qt::Key_Up, 1}}) {
    clip.clear();
    strike(c.key);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), o[c.to]) << c.key;
    EXPECT_TRUE(o[c.to]->isChecked()) << c.key;
    EXPECT_EQ(clip, QStringList{QStringLiteral("オン､COM%1ｵﾌﾟｼｮﾝﾎﾞﾀﾝ").arg(c.to + 1)}) << c.key;
  }
}

}  // namespace
}  // namespace vok::test
