// The entry-item choice: marks by key and click, the cursor after "ＯＫ",
// and "キャンセル" keeping the marks but returning to all items.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "design/DesignWindows.h"
#include "design/Form5.h"
#include "mainwindow/form1_fixture_test.h"

namespace vok::test {
namespace {

// Drives the window Form5 through real clicks and keys on a ten-item document and checks the grid
// text against p.store.entryItem. show() opens the document and calls reopen(), which clicks
// Label6 and sets w, so tests call show() before touching w. The marks live in the store rather
// than in the window, so a test can plant them beforehand and find them again after a close.
// p.store.allItemEntry tells the outcome: 0 with the window open or after an OK that found a mark,
// 1 after cancelling or an OK without marks.
class EntryItems : public MainWindowTest {
 protected:
  Form5* w = nullptr;
  void SetUp() override {
    MainWindowTest::SetUp();
    installDesignWindows(p);
  }
  void TearDown() override {
    delete w;
    MainWindowTest::TearDown();
  }
  // Ten items 0..9, item 3 named 住所.
  void show() {
    open({4, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {"0001"}, {},
         {"番号", "a", "b", "住所", "c", "d", "e", "f", "g", "h"});
    reopen();
  }
  void reopen() {
    QTest::mouseClick(f->Label6, Qt::LeftButton);
    w = Form5::existing(p);
    ASSERT_TRUE(w && w->loaded());
    // The hasFocus() checks need an active window, so activation is waited for here.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  }
  QString mark(int row) const { return w->Grid1->item(row, 1)->text(); }
  // The character travels as event text with Key_unknown, because a full-width letter has no key
  // code of its own.
  void typeIn(const QString& ch) { QTest::sendKeyEvent(QTest::Click, w->Grid1, Qt::Key_unknown, ch, Qt::NoModifier); }
  QPoint at(int row) const {
    return w->Grid1->visualItemRect(w->Grid1->item(row, 1)).center();
  }
};

TEST_F(EntryItems, OpensOnAllItemsWithEarlierMarks) {
  // Planted before the window exists, so the "Y" in row 4 can only come from the store.
  p.store.entryItem[4] = 1;
  show();
  EXPECT_EQ(p.store.allItemEntry, 0);
  EXPECT_EQ(w->Grid1->rowCount(), 10);
  EXPECT_EQ(w->Grid1->item(0, 0)->text(), " 0");
  EXPECT_EQ(w->Grid1->item(9, 0)->text(), " 9");
  EXPECT_EQ(mark(4), "Y");
  EXPECT_EQ(w->Grid1->currentRow(), 0);
  EXPECT_EQ(w->Grid1->currentColumn(), 1);
  EXPECT_TRUE(w->Grid1->hasFocus());
}

TEST_F(EntryItems, KeysMarkUnmarkAndMoveOn) {
  show();
  w->Grid1->setCurrentCell(3, 1);
  typeIn(QStringLiteral("Y"));
  EXPECT_EQ(p.store.entryItem[3], 1);
  EXPECT_EQ(mark(3), "Y");
  EXPECT_EQ(w->Grid1->currentRow(), 4);
  typeIn(QStringLiteral("Ｙ"));  // full-width counts the same
  EXPECT_EQ(p.store.entryItem[4], 1);
  w->Grid1->setCurrentCell(3, 1);
  QTest::keyClick(w->Grid1, Qt::Key_Space);
  EXPECT_EQ(p.store.entryItem[3], 0);
  EXPECT_EQ(mark(3), "");
  EXPECT_EQ(w->Grid1->currentRow(), 4);
  QTest::keyClick(w->Grid1, Qt::Key_Space);  // already unmarked: stays so
  // The full-width letter had marked row 4, so this Space takes the value from 1 to 0.
  EXPECT_EQ(p.store.entryItem[4], 0);
  EXPECT_EQ(w->Grid1->currentRow(), 5);
  // Neither another letter nor Enter marks the row or moves the cursor.
  typeIn(QStringLiteral("Z"));
  QTest::keyClick(w->Grid1, Qt::Key_Return);
  EXPECT_EQ(w->Grid1->currentRow(), 5);
  EXPECT_EQ(p.store.entryItem[5], 0);
  // Row 9 is the last, so after the mark the focus moves to Command1 instead of a next row.
  w->Grid1->setCurrentCell(9, 1);
  typeIn(QStringLiteral("y"));
  EXPECT_EQ(p.store.entryItem[9], 1);
  EXPECT_TRUE(w->Command1->hasFocus());
}

TEST_F(EntryItems, ClicksToggleWithoutMoving) {
  show();
  QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, Qt::NoModifier, at(2));
  EXPECT_EQ(p.store.entryItem[2], 1);
  EXPECT_EQ(w->Grid1->currentRow(), 2);
  QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, Qt::NoModifier, at(2));
  EXPECT_EQ(p.store.entryItem[2], 0);
  EXPECT_EQ(mark(2), "");
}

TEST_F(EntryItems, RowSpeechNamesItemAndMark) {
  show();
  p.talkLevel = 2;
  spoken.clear();
  QTest::keyClick(w->Grid1, Qt::Key_Down);
  QTest::keyClick(w->Grid1, Qt::Key_Down);
  QTest::keyClick(w->Grid1, Qt::Key_Down);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral("項目 3住所 指定なし Yｷｰで指定、ｽﾍﾟｰｽｷｰで解除記入項目指定グリッド"));
}

TEST_F(EntryItems, OkGoesToTheFirstMarkedItemFromTheCurrentOne) {
  // With items 2 and 7 marked the search starts at the current item and wraps: 5 finds 7, 8 passes
  // the end and finds 2, and 2 finds itself.
  struct Case {
    int from, to;
  } cases[] = {{5, 7}, {8, 2}, {2, 2}};
  show();
  w->Command2->click();
  p.store.entryItem[2] = p.store.entryItem[7] = 1;
  for (const Case& c : cases) {
    p.store.curItem = c.from;
    reopen();
    w->Command1->click();
    EXPECT_FALSE(w->loaded());
    EXPECT_EQ(p.store.curItem, c.to) << c.from;
    EXPECT_EQ(p.store.allItemEntry, 0);
    // OK has left 0 here; putting back 1 makes the next round's check for 0 prove something.
    p.store.allItemEntry = 1;
  }
}

TEST_F(EntryItems, OkWithNothingMarkedReturnsToAllItems) {
  show();
  beeps = 0;
  w->Command1->click();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(p.store.allItemEntry, 1);
}

TEST_F(EntryItems, CancelKeepsTheMarks) {
  show();
  w->Grid1->setCurrentCell(6, 1);
  typeIn(QStringLiteral("Y"));
  beeps = 0;
  QTest::keyClick(w->Grid1, Qt::Key_Escape);
  EXPECT_FALSE(w->loaded());
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(p.store.allItemEntry, 1);
  EXPECT_EQ(p.store.entryItem[6], 1);
  // The closed window object stays alive, so w is still valid when the label loads it again.
  QTest::mouseClick(f->Label6, Qt::LeftButton);
  EXPECT_TRUE(w->loaded());
  EXPECT_EQ(mark(6), "Y");
}

}  // namespace
}  // namespace vok::test
