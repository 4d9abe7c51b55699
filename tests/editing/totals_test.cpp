// The totals and the user formula results for the current cell: the cells
// added, the questions, what OK hands over and when a result is too wide.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "editing/Totals.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/restructure_fixture.h"

using namespace vok;

namespace {

// Items 1 and 2 six bytes wide, item 3 three bytes wide.
struct TotalsSheet : test::Doc {
  // The sums used below come from items 1 and 2: 10 with "abc" counted as nothing,
  // 12000+345=12345, and 100+23=123. Item 3 is blank in all three records and serves as the narrow
  // target.
  TotalsSheet()
      : Doc({3, 6, 6, 3}, {{"1", "10", "abc", ""}, {"2", "12000", "345", ""}, {"3", "100", "23", ""}}) {}
  void at(int64_t rec, int item) {
    p.store.curREC = rec;
    p.store.curItem = item;
  }
  // An edit committed to the record window but not written to the file.
  void edit(int item, const char* text) { storeItemBytes(p, p.store.curRow(), item, text); }
  // Reads item 1 by record number, which lets a test see whether a pending edit has been written
  // out.
  std::string fileItem1(int64_t rec) { return getItemR(p, rec, 1).trimmed().toStdString(); }
};

}  // namespace

TEST(Totals, HorizontalTotal) {
  struct Case {
    const char* what;
    int64_t rec;
    int item;
    // Because 0 0 stands for no range, a range of item 0 alone cannot be expressed in this table.
    int rangeFirst, rangeLast;  // 0 0: no range
    bool toClipboard;
    const char* question;
    const char* okText;
  };
  // Without a range the sum runs from item 1 to the item left of the cursor, so on items 0 and 1
  // the span is empty and the total is 0. A range may take in item 0: record 3 then gives
  // 3+100+23=126. The width limit applies only to a result meant for the cell; the clipboard gets
  // 12345 whole.
  const Case cases[] = {
      {"items left of the cursor, one not a number", 1, 3, 0, 0, false,
       "項目1～2横合計計算しました。今のセルに記入しますか?\r合計=10", "10"},
      {"on the ID item", 1, 0, 0, 0, false, "項目1～-1横合計計算しました。今のセルに記入しますか?\r合計=0", "0"},
      {"on item 1", 1, 1, 0, 0, false, "項目1～0横合計計算しました。今のセルに記入しますか?\r合計=0", "0"},
      {"a total of three bytes fits an item of three", 3, 3, 0, 0, false,
       "項目1～2横合計計算しました。今のセルに記入しますか?\r合計=123", "123"},
      {"too wide", 2, 3, 0, 0, false,
       "横合計計算しました。結果は規定の表示巾を越しています。今のセルに記入しますか?\r合計=12345", "%12"},
      {"too wide, for the clipboard", 2, 3, 0, 0, true, "横合計計算しました。クリップボードへコピーしますか？\r合計=12345",
       "12345"},
      {"a range given backwards, for the clipboard", 3, 3, 2, 0, true,
       "指定項目範囲(0～ 2)の横合計計算しました。クリップボードにコピーしますか？\r合計=126", "126"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TotalsSheet s;
    s.at(c.rec, c.item);
    if (c.rangeFirst || c.rangeLast) {
      s.p.store.rangeMode = 1;
      s.p.store.rangeFirstItem = c.rangeFirst;
      s.p.store.rangeLastItem = c.rangeLast;
    }
    const TotalOutcome t = horizontalTotal(s.p, c.toClipboard);
    EXPECT_FALSE(t.refused);
    EXPECT_EQ(t.title, u("横合計"));
    EXPECT_EQ(t.question, u(c.question));
    EXPECT_EQ(t.okText, u(c.okText));
  }
}

TEST(Totals, HorizontalTotalCountsEditsOfTheCurrentRecord) {
  TotalsSheet s;
  // The cursor has to be placed before the edit, which goes into the row of the current record.
  s.at(1, 3);
  s.edit(2, "5");
  EXPECT_EQ(horizontalTotal(s.p, false).sum, 15);
}

// With the cursor on record 1 the total is refused even when a range of records 1 to 3 is marked.
TEST(Totals, VerticalTotalOnRecordOneIsRefused) {
  TotalsSheet s;
  s.at(1, 1);
  EXPECT_TRUE(verticalTotal(s.p, false).refused);
  s.p.store.rangeMode = 2;
  s.p.store.rangeFirstREC = 1;
  s.p.store.rangeLastREC = 3;
  EXPECT_TRUE(verticalTotal(s.p, true).refused);
}

// Adds the records above the cursor: 10+12000=12010, whose five bytes fit the six of item 1.
TEST(Totals, VerticalTotal) {
  TotalsSheet s;
  s.at(3, 1);
  const TotalOutcome t = verticalTotal(s.p, false);
  EXPECT_EQ(t.title, u("縦合計"));
  EXPECT_EQ(t.question, u("行1～2縦合計計算しました。今のセルに記入しますか?\r合計=12010"));
  EXPECT_EQ(t.okText, "12010");
  EXPECT_EQ(getItem1(s.p, 1).trimmed(), "12000");  // the last record read
}

// The range is given as 3 to 1 and reported as 1 to 3. The edit replaces the 100 of record 3, so
// the sum is 10+12000+5=12015.
TEST(Totals, VerticalTotalOverARangeCountsTheCurrentRecordsEdits) {
  TotalsSheet s;
  s.at(3, 1);
  s.edit(1, "5");
  s.p.store.rangeMode = 2;
  s.p.store.rangeFirstREC = 3;
  s.p.store.rangeLastREC = 1;
  const TotalOutcome t = verticalTotal(s.p, true);
  EXPECT_EQ(t.question, u("指定行範囲(1～ 3)の縦合計計算しました。クリップボードにコピーしますか？\r合計=12015"));
  // Totalling over the range has also written the pending edit to the file.
  EXPECT_EQ(s.fileItem1(3), "5");
}

TEST(Totals, FormulaKeyValue) {
  struct Case {
    const char* formula;
    FormulaKeyOutcome::Kind kind;
    const char* question;
    const char* okText;
  };
  // A question is expected only for the result that is too wide; blank and faulty formulas leave
  // both texts empty, and dividing by zero counts as a fault. In record 3, @1+@2 is 100+23.
  const Case cases[] = {
      {"", FormulaKeyOutcome::Blank, "", ""},
      {"   ", FormulaKeyOutcome::Blank, "", ""},
      {"5+", FormulaKeyOutcome::Error, "", ""},
      {"1/0", FormulaKeyOutcome::Error, "", ""},
      {"12", FormulaKeyOutcome::Fits, "", "12"},
      {" 12", FormulaKeyOutcome::Fits, "", "12"},
      // Three bytes do not fit an item of three for a formula.
      {"@1+@2", FormulaKeyOutcome::TooWide, "計算結果は規定の表示巾を越しています\rSum=123", "%12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    TotalsSheet s;
    s.at(3, 3);
    const FormulaKeyOutcome r = formulaKeyValue(s.p, u(c.formula));
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.question, u(c.question));
    EXPECT_EQ(r.okText, u(c.okText));
  }
}

// The formula sees the edited 7, not the stored 100, and the edit reaches the file as well.
TEST(Totals, FormulaKeyCountsEditsOfTheCurrentRecord) {
  TotalsSheet s;
  s.at(3, 3);
  s.edit(1, "7");
  const FormulaKeyOutcome r = formulaKeyValue(s.p, QStringLiteral("@1*2"));
  EXPECT_EQ(r.okText, "14");
  EXPECT_EQ(s.fileItem1(3), "7");
}

// The percent sign takes one place of the width, leaving two digits at width 3. It remains even at
// width 0, where the result is longer than the width.
TEST(Totals, CutToWidth) {
  EXPECT_EQ(cutToWidth(QStringLiteral("12345"), 3), "%12");
  EXPECT_EQ(cutToWidth(QStringLiteral("12345"), 1), "%");
  EXPECT_EQ(cutToWidth(QStringLiteral("12345"), 0), "%");
}

TEST(Totals, ASumBeyondTheNumberRangeIsRefused) {
  TotalsSheet s;
  s.at(1, 3);
  // Each value alone is a valid double and fits six bytes, but their sum, 2E308, exceeds the
  // largest double of about 1.8E308.
  s.edit(1, "1E308");
  s.edit(2, "1E308");
  EXPECT_TRUE(horizontalTotal(s.p, false).refused);
}
