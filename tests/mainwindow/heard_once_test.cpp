// Windows opened from the main window by their keys, the keys given as a
// keyboard gives them (the modifier first, the key's release in the window
// the press opened): what the new window says is heard once, and no key's
// release says it again.
#include <QTableWidget>

#include "form1_fixture_test.h"
#include "root/Composition.h"
#include "platform/Clock.h"
#include "stats/descriptive/frmDISP.h"
#include "views/frmHANI.h"

namespace vok::test {
namespace {

class HeardOnce : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    installSubsystemWindows(p);
    open({4, 6, 6}, {"1   abc   de    ", "2   x     y     "});
    p.talkLevel = 1;
    p.talkInterval = 0;
  }
  void TearDown() override {
    delete frmDISP::existing(p);
    MainWindowTest::TearDown();
  }
  // Presses mod and key in the main window's box; once window is active,
  // releases them where its keyboard is.
  void chordOpening(Qt::Key modKey, Qt::KeyboardModifier mod, Qt::Key k, const std::function<QWidget*()>& window) {
    QWidget* at = box();
    QTest::keyPress(at, modKey, mod);
    QTest::keyPress(at, k, mod);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window() && window()->isActiveWindow(); }, kWaitMs))
        << "the window did not come up";
    drain();
    QWidget* now = QApplication::focusWidget();
    ASSERT_TRUE(now);
    QTest::keyRelease(now, k, mod);
    QTest::keyRelease(now, modKey);
    drain();
  }
};

// Shift+F6 opens the item tally on its grid: the grid's row is heard once,
// as the window opens, and not again as F6 and Shift come up in it.
TEST_F(HeardOnce, TheTallysGridAfterShiftF6) {
  spoken.clear();
  chordOpening(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_F6, [this] { return frmDISP::existing(p); });
  frmDISP* w = frmDISP::existing(p);
  ASSERT_TRUE(w);
  ASSERT_EQ(QApplication::focusWidget(), w->Grid1);
  int rows = 0;
  for (const QString& s : spoken) rows += s.contains(QStringLiteral("ｺｳﾓｸｼﾃｲｸﾞﾘｯﾄﾞ"));
  EXPECT_EQ(rows, 1) << spoken.join(u'|').toStdString();
}

// Shift with an arrow marks a range from the box and gives the keyboard to
// the range window: the range status is heard once as it does, whether the
// arrow comes up in the box (before the window has the keyboard, as under a
// window manager) or in the window. Within the speech interval it waits for
// the rest of the interval rather than being dropped. The next arrow in the
// window says the status moved on.
TEST_F(HeardOnce, TheRangeStatusAsShiftWithAnArrowMarks) {
  const QString marking = QStringLiteral("ﾀｲｶｸﾊﾝｲ指定中");
  const QString status = QStringLiteral(
      "ｷﾞｮｳ1 ｺｳﾓｸ1 .ﾀｲｶｸﾊﾝｲ指定中．今のセルデータはabc．ｷﾞｮｳ1から1 および.ｺｳﾓｸ1から1のﾀｲｶｸﾊﾝｲ指定ずみ");
  auto rangeWindow = [this]() -> frmHANI* {
    frmHANI* h = existingWindow<frmHANI>(p);
    return h && h->loaded() && h->isActiveWindow() ? h : nullptr;
  };
  auto heard = [this](const QString& part) {
    int n = 0;
    for (const QString& s : spoken) n += s.contains(part);
    return n;
  };
  struct Case {
    Qt::Key key;
    bool upInWindow;
    double interval;
  } cases[] = {
      {Qt::Key_Down, true, 0},
      {Qt::Key_Up, false, 0},
      {Qt::Key_Right, true, 0},
      {Qt::Key_Down, false, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    SCOPED_TRACE(c.upInWindow ? "up in the window" : "up in the box");
    p.store.curREC = 1;
    p.store.curItem = 1;
    p.refreshALL(0);
    box()->setFocus();
    drain();
    p.talkInterval = c.interval;
    p.lastTalkTime = clockSeconds();
    spoken.clear();
    if (c.upInWindow) {
      chordOpening(Qt::Key_Shift, Qt::ShiftModifier, c.key, rangeWindow);
    } else {
      QTest::keyPress(box(), Qt::Key_Shift, Qt::ShiftModifier);
      QTest::keyClick(box(), c.key, Qt::ShiftModifier);
      QTest::keyRelease(box(), Qt::Key_Shift);
      ASSERT_TRUE(QTest::qWaitFor([&] { return rangeWindow() != nullptr; }, kWaitMs));
      // Within an interval the status comes once the interval has passed.
      settle();
    }
    ASSERT_TRUE(rangeWindow());
    EXPECT_EQ(heard(marking), 1) << spoken.join(u'|').toStdString();
    EXPECT_EQ(spoken.value(spoken.size() - 1), status);
    QTest::keyClick(rangeWindow()->Text5, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, kWaitMs));
  }
  p.talkInterval = 0;
  spoken.clear();
  chordOpening(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_Down, rangeWindow);
  QTest::keyClick(rangeWindow()->Text5, Qt::Key_Down);
  EXPECT_EQ(heard(marking), 2) << spoken.join(u'|').toStdString();
  EXPECT_TRUE(spoken.value(spoken.size() - 1).startsWith(QStringLiteral("ｷﾞｮｳ2 ｺｳﾓｸ1 ")));
}

}  // namespace
}  // namespace vok::test
