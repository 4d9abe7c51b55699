// Windows opened from the main window by their keys, the keys given as a
// keyboard gives them (the modifier first, the key's release in the window
// the press opened): what the new window says is heard once, and no key's
// release says it again.
#include <QTableWidget>

#include "form1_fixture_test.h"
#include "root/Composition.h"
#include "stats/descriptive/frmDISP.h"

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
  // Runs what the program put off, without waiting for time.
  static void drain() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::sendPostedEvents();
      QApplication::processEvents();
    }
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

}  // namespace
}  // namespace vok::test
