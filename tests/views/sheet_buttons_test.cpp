// The sheet's font and card buttons, and the card's edit box, on real
// widgets.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/WindowOf.h"
#include "SheetFixture.h"
#include "app/OpMode.h"
#include "platform/Twips.h"
#include "views/frmKOJIND.h"

namespace vok::test {
namespace {

// Mouse clicks on the sheet's own buttons are checked against the fonts, the row metrics in the
// program, the store's range and the display mode. A test starts with showSheet, which opens a
// file, swaps in recording windows and shows the sheet. The recording windows count how often the
// move window was closed, which tells whether a pending move was really ended. The last test goes
// on from the sheet to the card and measures where its edit box lies.
class SheetButtonsTest : public SheetTest {
 protected:
  frmSHEET* sheet = nullptr;
  RecordingWindows* windows = nullptr;

  // The card is looked up and deleted before the base class tears down; if no test step opened it,
  // this deletes null, which does nothing.
  void TearDown() override {
    delete existingWindow<frmKOJIND>(p);
    SheetTest::TearDown();
  }
  void showSheet(int records) {
    // The file comes first, so the sheet is created and laid out with its records already there.
    openFile({{"ID", "R", 4}, {"name", "L", 6}, {"memo", "L", 8}}, numbered(records));
    windows = installRecordingWindows(p);
    sheet = frmSHEET::instance(p);
    sheet->resize(800, 400);
    sheet->show();
    QApplication::processEvents();
  }
  double sheetSize() const { return sheet->Picture1->font().pointSizeF(); }
  // A record move (mode 2) of records 2 to 3, waiting for its destination. The mode alone is just
  // a marked range; opMode makes it pending.
  void markPendingMove() {
    p.store.rangeMode = 2;
    p.store.rangeFirstREC = 2;
    p.store.rangeLastREC = 3;
    p.store.rangeLastItem = 2;
    p.opMode = OpMode::moverecord;
  }
};

TEST_F(SheetButtonsTest, FontButtonsStepTheSheetAndItsMetrics) {
  showSheet(5);
  ASSERT_DOUBLE_EQ(sheetSize(), 9);
  QTest::mouseClick(sheet->Command1, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(sheetSize(), 11);
  EXPECT_DOUBLE_EQ(sheet->Picture4->font().pointSizeF(), 11);
  // The row count follows the new row height, with 4 rows added: a height of 6000 twips and rows
  // of 300 give 20 + 4 = 24.
  EXPECT_EQ(p.store.winSize, sheet->heightTw() / p.rowH + 4);
  // Kept from size 11, because the next click changes p.rowH.
  const int rowH11 = p.rowH;
  QTest::mouseClick(sheet->Command2, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(sheetSize(), 9);
  EXPECT_LT(p.rowH, rowH11);
  // From 9 there is no smaller entry after the first: no change, no beep.
  QTest::mouseClick(sheet->Command2, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(sheetSize(), 9);
  EXPECT_EQ(beepCount(), 0);
}

TEST_F(SheetButtonsTest, FontButtonEndsAPendingMoveAndChangesTheFont) {
  showSheet(5);
  markPendingMove();
  // One click does both jobs here: it drops the move and still steps the font from 9 to 11.
  QTest::mouseClick(sheet->Command1, Qt::LeftButton);
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_EQ(p.store.rangeFirstREC, 0);
  EXPECT_EQ(p.opMode, QString());
  EXPECT_EQ(windows->movePointClosed, 1);
  EXPECT_DOUBLE_EQ(sheetSize(), 11);
}

TEST_F(SheetButtonsTest, CardButtonClearsARangeFirstThenShowsTheCard) {
  showSheet(5);
  markPendingMove();
  // Unlike the font button, this click is used up by clearing the range: the mode stays 0 and no
  // card exists until the second click.
  QTest::mouseClick(sheet->Command3, Qt::LeftButton);
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_EQ(windows->movePointClosed, 1);
  EXPECT_EQ(p.dispMode, 0);
  EXPECT_EQ(existingWindow<frmKOJIND>(p), nullptr);
  QTest::mouseClick(sheet->Command3, Qt::LeftButton);
  EXPECT_EQ(p.dispMode, 1);
  ASSERT_NE(existingWindow<frmKOJIND>(p), nullptr);
  EXPECT_TRUE(existingWindow<frmKOJIND>(p)->isVisible());
  EXPECT_FALSE(sheet->isVisible());
  existingWindow<frmKOJIND>(p)->finishTurn();
}

TEST_F(SheetButtonsTest, EveryButtonIsInSightAndUncovered) {
  showSheet(5);
  const QList<QPushButton*> all = sheet->findChildren<QPushButton*>();
  // Without a minimum count the loops below would pass even if the search found no buttons.
  ASSERT_GE(all.size(), 21);
  std::vector<std::pair<QPushButton*, QRect>> placed;
  for (QPushButton* b : all) {
    if (!b->isVisible()) continue;
    // A button's own position is relative to its parent, so it is mapped to the sheet, where all
    // the rectangles can be compared.
    placed.emplace_back(b, QRect(b->mapTo(sheet, QPoint(0, 0)), b->size()));
  }
  for (const auto& [b, r] : placed) {
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_TRUE(sheet->rect().contains(r));
    // childAt returns the topmost widget at that point, so another widget lying over the button's
    // centre is noticed even if it is no button.
    EXPECT_EQ(sheet->childAt(r.center()), b);
    for (const auto& [other, o] : placed)
      if (other != b) EXPECT_FALSE(r.intersects(o)) << other->text().toStdString();
  }
  const QString dir = QStringLiteral(VOK_ARTIFACT_DIR);
  QDir().mkpath(dir);
  ASSERT_TRUE(sheet->grab().toImage().save(dir + QStringLiteral("/sheet_buttons.png")));
}

TEST_F(SheetButtonsTest, RowNumberButtonKeepsTheMarkedRange) {
  showSheet(5);
  // Set by hand and not with markPendingMove, since opMode has to be empty before and after the
  // clicks.
  p.store.rangeMode = 2;
  p.store.rangeFirstREC = 2;
  p.store.rangeLastREC = 3;
  p.store.rangeLastItem = 2;
  // The caption toggles: "+" after the first click, "-" after the second.
  for (const char* caption : {"+", "-"}) {
    QTest::mouseClick(sheet->Command4, Qt::LeftButton);
    EXPECT_EQ(sheet->Command4->text(), QString::fromLatin1(caption));
    EXPECT_EQ(p.store.rangeMode, 2);
    EXPECT_EQ(p.store.rangeFirstREC, 2);
    EXPECT_EQ(p.store.rangeLastREC, 3);
    EXPECT_EQ(p.opMode, QString());
  }
}

TEST_F(SheetButtonsTest, CardEditBoxLiesOverTheCurrentValue) {
  showSheet(5);
  QTest::mouseClick(sheet->Command3, Qt::LeftButton);
  frmKOJIND* card = existingWindow<frmKOJIND>(p);
  ASSERT_NE(card, nullptr);
  card->finishTurn();
  // The ID item: over the ID label, as wide as its text in sheet bytes.
  card->echoEntry(QStringLiteral("abc"));
  EXPECT_TRUE(card->Txt->isVisible());
  EXPECT_EQ(card->Txt->pos(), card->Label2->pos());
  // Three characters of one byte each. The width of one is converted to pixels first and then
  // multiplied, so any rounding is per character.
  EXPECT_EQ(card->Txt->width(), 3 * twipsToPx(p.charW));
  EXPECT_EQ(card->Txt->height(), card->Label2->height() - 1);
  // An item of the grid: over its value cell, right of the number and name.
  p.store.curItem = 2;
  // Redisplays with the cursor on item 2, so that the next echo is placed in the grid and no
  // longer over the ID label.
  dispREC(p, 2);
  card->echoEntry(QStringLiteral("xy"));
  // Past the number and name columns and one pixel more: a grid at 10 with columns of 30 and 80
  // puts the box at 121.
  EXPECT_EQ(card->Txt->x(), card->Grid1->x() + card->Grid1->columnWidth(0) + card->Grid1->columnWidth(1) + 1);
  EXPECT_EQ(card->Txt->height(), card->Grid1->rowHeight(1));
  EXPECT_GT(card->Txt->y(), card->Grid1->y());
  // Blank text hides it.
  card->echoEntry(QStringLiteral("  "));
  EXPECT_FALSE(card->Txt->isVisible());
}

}  // namespace
}  // namespace vok::test
