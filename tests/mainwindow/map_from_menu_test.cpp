// The map window (白地図) chosen from the main window's menu bar by its
// keys, on a file it cannot paint: its message, then the map heard as it
// opens and by Shift+Ctrl+A, and after Esc the main window's input box
// heard and taking the keys at once.
#include <QMenuBar>
#include <QTimer>

#include "form1_fixture_test.h"
#include "platform/Outside.h"
#include "postal/frmJAPAN.h"
#include "root/Composition.h"

namespace vok::test {
namespace {

class MapFromMenu : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    installSubsystemWindows(p);
    p.talkLevel = 1;
    p.talkInterval = 0;
    // A test-results file: far fewer items than the 47 prefectures.
    open({4, 6, 6}, {"1   12    34    ", "2   56    78    "});
  }
  void TearDown() override {
    delete frmJAPAN::existing(p);
    MainWindowTest::TearDown();
  }
  // A key whose press closes the window it is typed in: the window manager
  // hands the keyboard to back, where the key comes up.
  static void strikeClosing(Qt::Key key, QWidget* back) {
    QWidget* at = QApplication::focusWidget();
    ASSERT_TRUE(at);
    QTest::keyPress(at, key);
    if (!back->isActiveWindow()) back->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(back, test::kWaitMs));
    QTest::keyRelease(QApplication::focusWidget(), key);
  }
};

TEST_F(MapFromMenu, OpensHeardAndTheMainWindowTakesTheKeysAfterIt) {
  // The platform's own message box, answered by Enter as it comes up; the
  // map gets the keyboard back.
  Outside real;
  QStringList told;
  fakeOutside(p).onMessage = [&](const QString& text, const QString& title) {
    told << text;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->isActiveWindow(); },
                                  test::kWaitMs));
      frmJAPAN* map = frmJAPAN::existing(p);
      ASSERT_TRUE(map);
      strikeClosing(Qt::Key_Return, map);
    });
    real.plainMessage(text, title);
  };
  // Alt, Left to 白地図, Enter.
  QAction* white = f->menuAction(QStringLiteral("mnuWhite"));
  QTest::keyPress(box(), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(box(), Qt::Key_Alt, Qt::NoModifier);
  for (int i = 0; i < f->menuBar()->actions().size() && f->menuBar()->activeAction() != white; ++i) strike(Qt::Key_Left);
  ASSERT_EQ(f->menuBar()->activeAction(), white);
  spoken.clear();
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
  frmJAPAN* map = frmJAPAN::existing(p);
  ASSERT_TRUE(map);
  if (!map->isActiveWindow()) map->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(map, test::kWaitMs));
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
  settle();
  EXPECT_EQ(told, QStringList{QStringLiteral("47都道府県分の項目がありません。")});
  // The map says itself once it has the keyboard, and again by Shift+Ctrl+A.
  const QString opening = QStringLiteral("Form4､段階､ﾃｷｽﾄﾎﾞｯｸｽ､13");
  EXPECT_EQ(spoken.value(spoken.size() - 1), opening) << spoken.join(u'|').toStdString();
  EXPECT_EQ(spoken.count(opening), 1);
  spoken.clear();
  strike(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  settle();
  EXPECT_EQ(spoken, QStringList{QStringLiteral("Form4")});

  // Esc closes the map: the main window's input box is heard, and each key
  // after it acts there, heard.
  spoken.clear();
  strikeClosing(Qt::Key_Escape, f);
  settle();
  EXPECT_FALSE(frmJAPAN::existing(p) && frmJAPAN::existing(p)->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), box());
  EXPECT_EQ(spoken.join(u'|'), QStringLiteral("データ入力ﾃｷｽﾄﾎﾞｯｸｽ"));
  const int item = p.store.curItem;
  spoken.clear();
  strike(Qt::Key_Right);
  settle();
  EXPECT_EQ(p.store.curItem, item + 1);
  EXPECT_FALSE(spoken.isEmpty());
  spoken.clear();
  typeChar(QStringLiteral("3"), QApplication::focusWidget());
  settle();
  EXPECT_EQ(box()->text(), QStringLiteral("3"));
  EXPECT_FALSE(spoken.isEmpty());
}

}  // namespace
}  // namespace vok::test
