// The grid view on real widgets: its fill and refill, the cell rule, the
// font buttons, and pointing and marking with real mouse events.
#include <QMenu>
#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/WindowOf.h"
#include "SheetFixture.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/RangeMarks.h"
#include "store/Items.h"
#include "views/FrmGR.h"
#include "views/ViewsPort.h"
#include "views/ViewsWindows.h"

namespace vok::test {
namespace {

// Real mouse events and direct store changes drive a real grid window over a freshly written data
// file. The checks then read back cell text, the store's cursor and range, the file's bytes, and
// the calls the recording main window has counted. A test calls openFile before showGrid, because
// the view is filled from the open file. The grid's row 0 is the header and its column 0 the line
// number, so record r sits in row r and item i in column i + 1. Cursor moves made directly in the
// store reach the grid through dispREC.
class GridViewTest : public SheetTest {
 protected:
  // Found through existingWindow and not owned here. It points at nothing usable once the window
  // is deleted, until showGrid sets it again.
  FrmGR* grid = nullptr;
  // Observer only: the object belongs to p.mainWindow after showGrid has installed it.
  RecordingMainWindow* main = nullptr;

  // The window goes before the base class tears down the program it works on. It is looked up
  // afresh instead of taken from grid, so a test that has already unloaded it deletes a null
  // pointer, which does nothing.
  void TearDown() override {
    delete existingWindow<FrmGR>(p);
    SheetTest::TearDown();
  }
  // The grid view of the open file, on the screen.
  void showGrid() {
    auto m = std::make_unique<RecordingMainWindow>(p);
    // Taken before the move on the next line, which leaves m empty.
    main = m.get();
    p.mainWindow.install(std::move(m));
    installViewsWindows(p);
    // Mode 2 is the grid view; the button back to the sheet returns it to 0.
    p.dispMode = 2;
    FrmGR::open(p);
    grid = existingWindow<FrmGR>(p);
    // An ASSERT macro needs a function returning void, so showGrid hands the window over in grid
    // and not as a result.
    ASSERT_NE(grid, nullptr);
    grid->resize(900, 500);
    // Lets the pending show and resize events run, so that cellCenter later answers for the final
    // layout.
    QApplication::processEvents();
    dispREC(p, p.store.curItem);
  }
  // Sends a press and a release with no move event between them, so the far corner comes from the
  // release position alone. Rows and columns are the grid's own: drag(2, 2, 4, 3) covers records 2
  // to 4 and items 1 to 2.
  void drag(int64_t r1, int c1, int64_t r2, int c2, Qt::KeyboardModifiers mods = {}) {
    QWidget* vp = grid->gridViewport();
    QTest::mousePress(vp, Qt::LeftButton, mods, grid->cellCenter(r1, c1));
    QTest::mouseRelease(vp, Qt::LeftButton, mods, grid->cellCenter(r2, c2));
  }
  // Records count from 1 and items from 0, and the bounds are expected in ascending order
  // whichever way the drag went.
  void expectRange(int mode, int64_t r1, int64_t r2, int i1, int i2) {
    const RecordStore& s = p.store;
    EXPECT_EQ(s.rangeMode, mode);
    EXPECT_EQ(s.rangeFirstREC, r1);
    EXPECT_EQ(s.rangeLastREC, r2);
    EXPECT_EQ(s.rangeFirstItem, i1);
    EXPECT_EQ(s.rangeLastItem, i2);
  }
};

TEST_F(GridViewTest, FillShowsHeaderNumbersAndTrimmedCells) {
  openFile({{"ID", "R", 4}, {"name", "l", 6}, {"memo", "x", 8}}, {{"1", "ab", "m1"}, {"2", "cd", "m2"}});
  showGrid();
  // Two records and the header make 3 rows; three items and the number column make 4 columns.
  EXPECT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->colCount(), 4);
  EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("行↓"));
  EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("name"));
  EXPECT_EQ(grid->cellText(2, 0), QStringLiteral(" 2"));
  EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("1"));
  EXPECT_EQ(grid->cellText(2, 2), QStringLiteral("cd"));
  // "l" aligns left like "L"; any other mark right.
  EXPECT_FALSE(grid->leftAligned(1));
  EXPECT_TRUE(grid->leftAligned(2));
  EXPECT_FALSE(grid->leftAligned(3));
  // The items take 4 + 6 + 8 = 18 bytes, well under the 256 above which the long-record test
  // expects size 5.
  EXPECT_EQ(grid->grFontSize, 8);
}

TEST_F(GridViewTest, LastItemCellIsItsOwnBytesNotThePaddingToTheRecordEnd) {
  // The items end after 4 + 6 = 10 bytes, but the text written below has 13, so the cell has to
  // stop before "XYZ".
  ItemLayout L = makeLayout({4, 6}, {"R", "L"});
  dataPath = tp.path(QStringLiteral("pad.txt"));
  // Text in the spare bytes after the last item.
  writeDataFile(dataPath, L, recordText(L, "   1abcdefXYZ"));
  p.store.dataPath = dataPath;
  ASSERT_TRUE(readKfile(p, dataPath));
  ASSERT_TRUE(openDataFileSteps(p));
  showGrid();
  EXPECT_EQ(grid->cellText(1, 2), QStringLiteral("abcdef"));
}

TEST_F(GridViewTest, FiveHundredRecordsAreShownFiveHundredOneRefusedAndStayUnfilled) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}}, numbered(500));
  showGrid();
  // 500 is the last count accepted: 500 records and the header give 501 rows.
  EXPECT_TRUE(grid->filled());
  EXPECT_EQ(grid->rowCount(), 501);
  EXPECT_EQ(grid->cellText(500, 2), QStringLiteral("r500"));
  EXPECT_TRUE(tp.messages.empty());
  // Removes the first window so that the second showGrid opens and fills a new one.
  delete existingWindow<FrmGR>(p);

  openFile({{"ID", "R", 4}, {"name", "L", 6}}, numbered(501), "big.txt");
  showGrid();
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0].first, QStringLiteral("データが大きいためグリッド表示は使用できません"));
  EXPECT_EQ(tp.messages[0].second, QStringLiteral("確認"));
  EXPECT_FALSE(grid->filled());
  // A move and a refill leave it unfilled.
  moveCursor(300, 1);
  dispREC(p, 1);
  p.views->gridLayout();
  // Only the header row is there, and neither the move nor the layout call has repeated the
  // message.
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(tp.messages.size(), 1u);
}

TEST_F(GridViewTest, EmptyFileGivesTwoRowsWithoutNumber) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}}, {});
  showGrid();
  // The header and one blank row, which has no record behind it and so no number.
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->cellText(1, 0), QString());
  EXPECT_EQ(grid->cellText(0, 1), QStringLiteral("ID"));
}

TEST_F(GridViewTest, NewRecordGetsItsRowAndBlanksAboveTheGrid) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}}, numbered(3));
  showGrid();
  // Record 4 of a file with 3 is the new record, one past the end; with the header that makes 5
  // rows.
  moveCursor(4, 1);
  dispREC(p, 1);
  EXPECT_EQ(grid->rowCount(), 5);
  EXPECT_EQ(grid->cellText(4, 0), QStringLiteral(" 4"));
  EXPECT_FALSE(grid->Label1->text().contains(QLatin1Char('/')));
  EXPECT_EQ(grid->Label1->text(), QString(6, QLatin1Char(' ')));
  // Typed text in the new record shows in its row.
  storeItemBytes(p, p.store.curRow(), 1, "new");
  dispREC(p, 1);
  EXPECT_EQ(grid->cellText(4, 2), QStringLiteral("new"));
  // Record 4 is row 4, and item 1 is column 2 because column 0 holds the numbers.
  EXPECT_EQ(grid->currentRow(), 4);
  EXPECT_EQ(grid->currentCol(), 2);
}

TEST_F(GridViewTest, FontSizeByRecordLengthAndButtonsStopAtTheLimits) {
  openFile({{"ID", "R", 4}, {"long", "L", 300}}, numbered(2));
  // Guards the premise: items of 4 and 300 bytes take the record over 256, which selects size 5.
  ASSERT_GT(p.store.recLen, 256);
  showGrid();
  EXPECT_EQ(grid->grFontSize, 5);
  // Set directly to one step below the upper stop: the first click reaches 71, the second changes
  // nothing and beeps.
  grid->grFontSize = 70;
  QTest::mouseClick(grid->Command2, Qt::LeftButton);
  EXPECT_EQ(grid->grFontSize, 71);
  EXPECT_EQ(beepCount(), 0);
  QTest::mouseClick(grid->Command2, Qt::LeftButton);
  EXPECT_EQ(grid->grFontSize, 71);
  EXPECT_EQ(beepCount(), 1);
  // The same at the lower stop, 3 to 2. The beep count runs on from above, hence 2 at the end.
  grid->grFontSize = 3;
  QTest::mouseClick(grid->Command3, Qt::LeftButton);
  EXPECT_EQ(grid->grFontSize, 2);
  QTest::mouseClick(grid->Command3, Qt::LeftButton);
  EXPECT_EQ(grid->grFontSize, 2);
  EXPECT_EQ(beepCount(), 2);
}

TEST_F(GridViewTest, ClickMovesTheCursorWritesTheRecordLeftAndAnnounces) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}, {"memo", "L", 8}}, numbered(5));
  showGrid();
  // Changes record 1 without writing it to the file; the click on record 3 has to do that.
  storeItemBytes(p, p.store.curRow(), 1, "zz");
  // Opening the grid may already have announced something, so only the difference made by the
  // click counts.
  const int before = main->statuses;
  QTest::mouseClick(grid->gridViewport(), Qt::LeftButton, {}, grid->cellCenter(3, 3));
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_EQ(p.store.curItem, 2);
  // Record 1 starts at byte 0 and its name follows the 4 bytes of ID. The value is padded with
  // blanks to the item's 6 bytes.
  EXPECT_EQ(readBytes(dataPath).substr(4, 6), "zz    ");
  EXPECT_EQ(main->statuses, before + 1);
  EXPECT_EQ(p.store.rangeMode, 0);
}

TEST_F(GridViewTest, DragsBothWaysGiveTheSameRangeAndMask) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}, {"memo", "L", 8}}, numbered(6));
  showGrid();
  drag(2, 2, 4, 3);
  expectRange(1, 2, 4, 1, 2);
  const QRect forward = grid->GridR->geometry();
  EXPECT_EQ(grid->GridR->rowCount(), 3);
  EXPECT_EQ(grid->GridR->item(0, 0)->text(), QStringLiteral("r2"));
  // Clears the first range, so that the second drag has to set the mode itself.
  p.store.rangeMode = 0;
  drag(4, 3, 2, 2);
  expectRange(1, 2, 4, 1, 2);
  EXPECT_EQ(grid->GridR->geometry(), forward);
  EXPECT_EQ(p.opMode, QString());
  EXPECT_EQ(p.store.curREC, 1);  // a drag moves no cursor
}

TEST_F(GridViewTest, ModifiersWidenTheDrag) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}, {"memo", "L", 8}}, numbered(6));
  showGrid();
  drag(2, 2, 3, 3, Qt::ControlModifier);
  // Ctrl marks whole records (mode 2): the records stay 2 to 3, the items widen to 0 to 2.
  expectRange(2, 2, 3, 0, 2);
  drag(2, 2, 3, 3, Qt::AltModifier);
  // Alt marks whole items (mode 3): the items stay 1 to 2, the records widen to 1 to 6.
  expectRange(3, 1, 6, 1, 2);
  // Ctrl+Shift keeps the kind of range but stores the block.
  drag(4, 1, 5, 2, Qt::ControlModifier | Qt::ShiftModifier);
  // Mode 3 is left over from the Alt drag, while the bounds are exactly the dragged block.
  expectRange(3, 4, 5, 0, 1);
}

TEST_F(GridViewTest, RightClickOutsideTheRangeBeepsInsideKeepsTheCursor) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}, {"memo", "L", 8}}, numbered(6));
  showGrid();
  drag(2, 2, 3, 3);
  // Record 5, item 0 lies outside the marked records 2 to 3 and items 1 to 2; the second click, on
  // record 3, item 1, lies inside.
  QTest::mouseClick(grid->gridViewport(), Qt::RightButton, {}, grid->cellCenter(5, 1));
  EXPECT_EQ(beepCount(), 1);
  EXPECT_FALSE(grid->mnuP->isVisible());
  QTest::mouseClick(grid->gridViewport(), Qt::RightButton, {}, grid->cellCenter(3, 2));
  EXPECT_EQ(beepCount(), 1);
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(p.store.curItem, 0);
  grid->mnuP->hide();
}

TEST_F(GridViewTest, PopupEntriesRunTheirCommandsOnTheCellPointedAt) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}, {"memo", "L", 8}}, numbered(6));
  showGrid();
  // Finds an entry by its object name, so the test does not depend on captions or their order.
  auto entry = [this](const char* name) {
    QAction* a = grid->mnuP->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  };
  QTest::mouseClick(grid->gridViewport(), Qt::RightButton, {}, grid->cellCenter(4, 2));
  ASSERT_TRUE(grid->mnuP->isVisible());
  // The open popup is closed first; the entries are then run through trigger, without pointing at
  // the menu.
  grid->mnuP->hide();
  entry("dmD")->trigger();
  EXPECT_EQ(p.store.curREC, 4);
  EXPECT_EQ(p.store.curItem, 1);
  entry("mnuL")->trigger();
  EXPECT_EQ(p.store.curREC, 6);
  entry("jTOP")->trigger();
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(beepCount(), 0);
}

TEST_F(GridViewTest, MarkingNeverStoresABoundOutsideTheRecords) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}}, numbered(3));
  showGrid();
  // The new record's row is in the grid; a drag into it stops at record 3.
  moveCursor(4, 0);
  dispREC(p, 0);
  drag(2, 1, 4, 2);
  expectRange(1, 2, 3, 0, 1);
  delete existingWindow<FrmGR>(p);

  openFile({{"ID", "R", 4}, {"name", "L", 6}}, {}, "empty.txt");
  showGrid();
  // Drops the beeps counted so far, so that the one below can only come from the drag.
  resetBeepCount();
  p.store.rangeMode = 0;
  // Row 1 of an empty file is the blank row without a record, so there is nothing to mark: a beep
  // and no range.
  drag(1, 1, 1, 2);
  EXPECT_EQ(beepCount(), 1);
  EXPECT_EQ(p.store.rangeMode, 0);
}

TEST_F(GridViewTest, BackToTheSheetUnloadsTheGrid) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}}, numbered(3));
  showGrid();
  QTest::mouseClick(grid->Command1, Qt::LeftButton);
  EXPECT_EQ(p.dispMode, 0);
  EXPECT_EQ(existingWindow<FrmGR>(p), nullptr);
  grid = nullptr;
  ASSERT_NE(existingWindow<frmSHEET>(p), nullptr);
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->isVisible());
  EXPECT_EQ(main->refreshes.back(), 1);
  // No event loop runs between here and the teardown, so deletions put off with deleteLater are
  // carried out by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(GridViewTest, ScreenshotWithAMarkedBlock) {
  openFile({{"番号", "R", 4}, {"名前", "L", 10}, {"住所", "L", 12}},
           {{"1", "山田", "東京都"}, {"2", "鈴木", "大阪府"}, {"3", "佐藤", "北海道"}});
  showGrid();
  drag(1, 2, 2, 3);
  // Asks for the outline with the bounds just dragged: records 1 to 2, then items 1 to 2.
  p.views->showSelection(markBounds(p, 1, 2, 1, 2));
  QApplication::processEvents();
  const QImage img = grid->grab().toImage();
  EXPECT_TRUE(grid->GridR->isVisible());
  const QString dir = QStringLiteral(VOK_ARTIFACT_DIR);
  QDir().mkpath(dir);
  ASSERT_TRUE(img.save(dir + QStringLiteral("/grid_view.png")));
}

}  // namespace
}  // namespace vok::test
