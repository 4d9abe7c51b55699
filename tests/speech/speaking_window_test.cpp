// The speaking-window helper on a stand-in window: what it hears and when.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"

namespace vok::test {
namespace {

struct StandIn {
  TestProgram tp;
  QWidget w;
  QLineEdit* edit = new QLineEdit(&w);
  QPushButton* ok = new QPushButton(QStringLiteral("OK"), &w);
  QStringList heard;
  SpeakingWindow* sw = new SpeakingWindow(tp.p, &w);

  StandIn() {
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
  QStringList clip;
  QObject guard;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &guard, [&clip] {
    if (!QGuiApplication::clipboard()->text().isEmpty()) clip << QGuiApplication::clipboard()->text();
  });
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

}  // namespace
}  // namespace vok::test
