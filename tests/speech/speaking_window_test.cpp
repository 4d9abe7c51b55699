// The speaking-window helper on a stand-in window: what it hears and when.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "TestSupport.h"
#include "speech/SpeakingWindow.h"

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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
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
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  s.w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
  EXPECT_TRUE(s.heard.isEmpty()) << s.heard.join(u'|').toStdString();

  // After an unload the next activation is a first one again.
  s.w.hide();
  s.sw->reset();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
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

}  // namespace
}  // namespace vok::test
