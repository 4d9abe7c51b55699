// What the sheet shows for the record window: heights, placement, numbers
// and cell texts, from the drawing computed apart from the widgets.
#include "SheetFixture.h"
#include "views/frmSHEETDraw.h"

namespace vok::test {
namespace {

const std::vector<Col> kCols = {{"ID", "R", 4}, {"name", "L", 6}, {"memo", "L", 8}};

SheetFrame frame() {
  SheetFrame f;
  f.pic2Left = 3000;
  f.pic2Top = 1920;
  f.windowHeight = 6000;
  f.pic1Height = 777;
  return f;
}

std::vector<QString> rowTexts(const SheetDraw& d, int row, int rowH) {
  std::vector<QString> out;
  for (const SheetText& t : d.cells)
    if (t.y == row * rowH) out.push_back(t.text);
  return out;
}

class SheetDrawTest : public SheetTest {};

TEST_F(SheetDrawTest, EmptyFileShowsOneBlankRowAndRecordOne) {
  openFile(kCols, {});
  SheetDraw d = computeSheetDraw(p, 0, frame());
  EXPECT_EQ(d.pic1Height, 180 + 10);
  EXPECT_EQ(d.pic3Height, 180 + 10);
  EXPECT_FALSE(d.pic2Text.has_value());
  EXPECT_TRUE(d.numbers.empty());
  EXPECT_EQ(d.pic4Text, "1");
  EXPECT_TRUE(d.cells.empty());
}

// The canvas height: the window's rows, one more for the new record, or up
// to the last record when the window reaches past it.
TEST_F(SheetDrawTest, CanvasHeightFollowsRecordsAndCursor) {
  struct Case {
    int records, winSize;
    int64_t cur;
    int expectRows;
  };
  const Case cases[] = {
      {30, 20, 5, 20},   // the window holds existing records only
      {20, 20, 21, 10},  // cursor on the new record: the window centred on it
      {5, 20, 3, 5},     // the window reaches past the last record
      {5, 20, 6, 6},     // ... with the cursor on the new record
  };
  for (const Case& c : cases) {
    openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(c.records));
    p.store.winSize = c.winSize;
    moveCursor(c.cur, 0);
    SheetDraw d = computeSheetDraw(p, 0, frame());
    SCOPED_TRACE(testing::Message() << c.records << " records, cursor " << c.cur);
    EXPECT_EQ(d.pic1Height, c.expectRows * 180 + 100);
    EXPECT_EQ(d.line3Y2, d.pic1Height - 10);
    p.store.file1.close();
  }
}

TEST_F(SheetDrawTest, NewRecordHasNoNumberAndStaysBlankUntilTyped) {
  openFile(kCols, {{"1", "abc", "x"}, {"2", "de", "y"}});
  moveCursor(3, 1);
  SheetDraw d = computeSheetDraw(p, 1, frame());
  ASSERT_EQ(d.numbers.size(), 2u);
  EXPECT_EQ(d.numbers[1].text, "2");
  EXPECT_EQ(d.numbers[1].y, 1 + 180);
  EXPECT_EQ(d.pic4Text, "3");
  EXPECT_TRUE(rowTexts(d, 2, 180).empty());
  EXPECT_EQ(rowTexts(d, 1, 180).size(), 3u);

  // Once a cell of the new record holds text, its row is drawn.
  Bytes& row = p.store.curRow();
  row.replace(4, 3, "new");
  d = computeSheetDraw(p, 1, frame());
  std::vector<QString> r3 = rowTexts(d, 2, 180);
  ASSERT_EQ(r3.size(), 3u);
  EXPECT_EQ(r3[1], "new   ");
}

TEST_F(SheetDrawTest, ColumnsAlignUnderTheEntryCellAndKeepBlanks) {
  openFile(kCols, {{"7", "abc", "x"}});
  // Item 1 starts at byte 5: the canvas moves left by four bytes.
  SheetDraw d = computeSheetDraw(p, 1, frame());
  EXPECT_EQ(d.pic1Left, 3000 - 4 * 90);
  EXPECT_EQ(d.pic2Width, 6 * 90);
  EXPECT_EQ(d.pic1Width, (4 + 6 + 8 + 1) * 90);
  EXPECT_EQ(d.line6.x1, 4 * 90);
  EXPECT_EQ(d.line6.y2, 777);  // the canvas height before this redraw
  ASSERT_TRUE(d.pic2Text.has_value());
  EXPECT_EQ(*d.pic2Text, "abc   ");
  // The right-justified ID keeps its leading blanks.
  std::vector<QString> r1 = rowTexts(d, 0, 180);
  ASSERT_EQ(r1.size(), 3u);
  EXPECT_EQ(r1[0], "   7");
  EXPECT_EQ(d.cells[2].x, 10 * 90);
}

TEST_F(SheetDrawTest, CurrentRecordRowLiesBehindTheEntryCell) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(40));
  moveCursor(25, 0);  // winTop 16
  SheetDraw d = computeSheetDraw(p, 0, frame());
  EXPECT_EQ(p.store.winTop, 16);
  EXPECT_EQ(d.pic1Top, 1920 - 9 * 180);
  EXPECT_EQ(d.pic3Top, d.pic1Top);
  EXPECT_EQ(d.line5.y1, 10 * 180);
  EXPECT_EQ(d.numbers.front().text, "16");
}

TEST_F(SheetDrawTest, HiddenNumbersAndRangeLeaveTheirControlsAlone) {
  openFile(kCols, {{"1", "a", "b"}});
  SheetFrame f = frame();
  f.numbersShown = false;
  p.store.rangeMode = 2;
  SheetDraw d = computeSheetDraw(p, 0, f);
  EXPECT_FALSE(d.numbersVisible);
  EXPECT_FALSE(d.pic2Visible.has_value());
  p.store.rangeMode = 0;
  d = computeSheetDraw(p, 0, frame());
  EXPECT_TRUE(d.numbersVisible);
  EXPECT_EQ(d.pic2Visible, std::optional<bool>(true));
}

TEST_F(SheetDrawTest, ZeroCursorBecomesOne) {
  openFile(kCols, {{"1", "a", "b"}});
  p.store.curREC = 0;
  computeSheetDraw(p, 0, frame());
  EXPECT_EQ(p.store.curREC, 1);
}

TEST_F(SheetDrawTest, UndecodableBytesAreOneNarrowMarkEach) {
  openFile(kCols, {{"1", "ab", "x"}});
  // Two bytes that are no CP932 character in the name, the rest as it was.
  Bytes& row = p.store.recBuf(1);
  row[4] = '\x80';
  row[5] = '\xA0';
  SheetDraw d = computeSheetDraw(p, 0, frame());
  EXPECT_EQ(rowTexts(d, 0, p.rowH), (std::vector<QString>{"   1", "??    ", "x       "}));
  EXPECT_EQ(row.substr(4, 2), "\x80\xA0");
}

}  // namespace
}  // namespace vok::test
