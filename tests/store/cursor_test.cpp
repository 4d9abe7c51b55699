// Cursor moves, automatic ID numbering, the input limit and the range list
// parser, on real data files without windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "TestSupport.h"
#include "platform/Beep.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "views/ViewsPort.h"

using namespace vok;
using vok::test::readBytes;
using vok::test::sj;
using vok::test::writeBytes;

namespace {

// A data file of records padded to 256 bytes, with its layout, opened as the
// current document; beeps counted, dialogs answered from queues.
struct CursorDoc : test::TestProgram {
  QString data;
  int beeps = 0;
  std::deque<QString>& tinAnswers = dialogs->tinAnswers;
  std::deque<int>& okcanAnswers = dialogs->okcanAnswers;
  test::RecordingMainWindow* main = test::install(p.mainWindow, std::make_unique<test::RecordingMainWindow>(p));
  test::RecordingWindows* windows = test::installRecordingWindows(p);
  size_t tinAsked() const { return dialogs->tinAsked.size(); }

  CursorDoc(std::vector<int> widths, std::vector<std::string> records, std::vector<const char*> marks = {}) {
    test::fakeOutside(p).onBeep = [this] { ++beeps; };
    data = path(QStringLiteral("data.txt"));
    ItemLayout L = test::makeLayout(widths, marks);
    std::string bytes;
    for (auto r : records) bytes += test::recordText(L, r);
    test::writeDataFile(data, L, bytes);
    test::openDoc(p, data);
  }

  static std::string rec(std::string text) {
    text.resize(254, ' ');
    return text + "\r\n";
  }
  std::string file() const { return readBytes(data); }
  std::string item(int i) { return textToSjis(getItemC(p, i)); }
  void type(const char* utf8) { setItemFromEdit(p, QString::fromUtf8(utf8)); }
  // Moves the cursor onto record n the way a jump does.
  void jump(int64_t n) {
    p.store.curREC = n;
    loadWIN(p, n);
  }
};

}  // namespace

TEST(CursorMoves, NewRecordIsWrittenOnlyOnceTypedAndNeverPassedBy) {
  CursorDoc d({4, 6}, {"0001alpha", "0002beta "});
  d.jump(2);
  nextREC(d.p, 0);
  EXPECT_EQ(d.p.store.curREC, 3);  // onto the new record
  EXPECT_EQ(d.beeps, 0);

  // Untyped: moving on again beeps, stays, and writes nothing.
  nextREC(d.p, 0);
  nextREC(d.p, 0);
  EXPECT_EQ(d.p.store.curREC, 3);
  EXPECT_EQ(d.beeps, 2);
  EXPECT_EQ(d.file().size(), 512u);

  // Typed: leaving writes it and the cursor stands on the next new record.
  d.p.store.curItem = 1;
  d.type("gamma");
  nextREC(d.p, 1);
  EXPECT_EQ(d.p.store.curREC, 4);
  std::string f = d.file();
  ASSERT_EQ(f.size(), 768u);
  EXPECT_EQ(f.substr(512), CursorDoc::rec("    gamma "));
  EXPECT_EQ(d.p.store.recordCount(), 3);
}

TEST(CursorMoves, EnteringTheNewRecordThroughTheLastItemOfTheLastRecord) {
  CursorDoc d({2, 3}, {"aabbb"});
  d.p.store.curItem = 1;
  nextItem(d.p);
  EXPECT_EQ(d.p.store.curREC, 2);
  EXPECT_EQ(d.p.store.curItem, 0);
  // The new record's row is blank, not the no-record line.
  EXPECT_EQ(d.item(0), "  ");
}

TEST(CursorMoves, PrevItemAtTheStartOfTheFileBeeps) {
  CursorDoc d({2, 3}, {"aabbb", "ccddd"});
  prevItem(d.p);
  EXPECT_EQ(d.beeps, 1);
  EXPECT_EQ(d.p.store.curREC, 1);
  EXPECT_EQ(d.p.store.curItem, 0);

  // Before item 0 of record 2: the last item of record 1.
  d.jump(2);
  prevItem(d.p);
  EXPECT_EQ(d.p.store.curREC, 1);
  EXPECT_EQ(d.p.store.curItem, 1);
}

TEST(CursorMoves, EntryItemsAreVisitedInTurnAcrossRecords) {
  CursorDoc d({1, 1, 1, 1, 1, 1, 1}, {"abcdefg", "hijklmn"});
  RecordStore& s = d.p.store;
  s.allItemEntry = 0;
  s.entryItem[2] = 1;
  s.entryItem[5] = 1;
  s.curItem = 2;
  nextItem(d.p);
  EXPECT_EQ(s.curItem, 5);
  EXPECT_EQ(s.curREC, 1);
  nextItem(d.p);
  EXPECT_EQ(s.curItem, 2);
  EXPECT_EQ(s.curREC, 2);
}

TEST(CursorMoves, NoMarkedEntryItemFallsBackToAllItems) {
  CursorDoc d({1, 1, 1}, {"abc", "def"});
  RecordStore& s = d.p.store;
  s.allItemEntry = 0;  // entry items chosen, but none marked
  nextItem(d.p);
  EXPECT_EQ(s.curItem, 1);
  s.curItem = 2;
  nextItem(d.p);
  EXPECT_EQ(s.curREC, 2);
  EXPECT_EQ(s.curItem, 0);
}

TEST(CursorMoves, MovingUpWritesTheRecordItLeaves) {
  CursorDoc d({4, 6}, {"0001alpha", "0002beta ", "0003gamma"});
  d.jump(3);
  d.p.store.curItem = 1;
  d.type("delta");
  prevREC(d.p, 1);
  EXPECT_EQ(d.p.store.curREC, 2);
  EXPECT_EQ(d.file().substr(512), CursorDoc::rec("0003delta "));
  // Down again: the window comes from the file and keeps the change.
  nextREC(d.p, 1);
  EXPECT_EQ(d.item(1), "delta ");
}

TEST(CursorMoves, LeavingAnUntouchedNewRecordUpwardsLeavesTheFileAlone) {
  CursorDoc d({4, 6}, {"0001alpha"});
  nextREC(d.p, 0);
  ASSERT_EQ(d.p.store.curREC, 2);
  prevREC(d.p, 0);
  EXPECT_EQ(d.p.store.curREC, 1);
  EXPECT_EQ(d.file(), CursorDoc::rec("0001alpha"));
  // Its row is the no-record line again.
  EXPECT_EQ(d.p.store.recBuf(2).substr(0, 4), "////");
}

TEST(CursorMoves, MarkingARangeMovesTheCursorOnly) {
  CursorDoc d({4, 6}, {"0001alpha", "0002beta "});
  d.p.store.curItem = 1;
  d.type("zzz");
  d.p.opMode = QStringLiteral("HTYU");
  nextREC(d.p, 1);
  EXPECT_EQ(d.p.store.curREC, 2);
  EXPECT_EQ(d.file().substr(0, 256), CursorDoc::rec("0001alpha"));
}

TEST(AutoID, FollowsTheCursorDownAndUp) {
  CursorDoc d({4, 6}, {"   1a", "   2b", "   3c", "   4d"}, {"R", "L"});
  RecordStore& s = d.p.store;
  d.jump(4);
  s.idAuto = 1;
  s.idNext = 4;
  nextREC(d.p, 0);
  EXPECT_EQ(s.curREC, 5);
  EXPECT_EQ(d.item(0), "   5");
  // The ID cell is complete: entry goes on at item 1.
  EXPECT_EQ(s.curItem, 1);
  // The ID alone makes the new record worth writing.
  prevREC(d.p, 0);
  EXPECT_EQ(s.curREC, 4);
  EXPECT_EQ(d.item(0), "   4");
  EXPECT_EQ(d.file().substr(1024, 4), "   5");
}

TEST(AutoID, SwitchingOnAsksTheFirstNumberInFullWidthToo) {
  CursorDoc d({5, 6}, {"     a"}, {"L", "L"});
  d.tinAnswers = {QStringLiteral("１２")};
  setAutoID(d.p);
  EXPECT_EQ(d.p.store.idAuto, 1);
  EXPECT_EQ(d.p.store.idNext, 12);
  EXPECT_EQ(d.item(0), "12   ");
  setAutoID(d.p);
  EXPECT_EQ(d.p.store.idAuto, 0);

  // An empty answer (the box cancelled) leaves numbering off; blanks are
  // an answer, the number 0.
  d.tinAnswers = {QString()};
  setAutoID(d.p);
  EXPECT_EQ(d.p.store.idAuto, 0);
  d.tinAnswers = {QStringLiteral("   ")};
  setAutoID(d.p);
  EXPECT_EQ(d.p.store.idAuto, 1);
  EXPECT_EQ(d.p.store.idNext, 0);
  EXPECT_EQ(d.item(0), "0    ");
}

TEST(AutoID, RefusedForAFileWithItemZeroOnly) {
  CursorDoc d({8}, {"abc"});
  setAutoID(d.p);
  EXPECT_EQ(d.p.store.idAuto, 0);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].first, QStringLiteral("項目区切り数０の場合は、この機能は使えません"));
  EXPECT_EQ(d.tinAsked(), 0u);
}

TEST(AutoID, NarrowRightItemKeepsTheLastDigits) {
  CursorDoc d({3, 2}, {"abcde"}, {"R", "L"});
  d.p.store.idNext = 12345;
  putAutoID(d.p);
  EXPECT_EQ(d.item(0), "345");
  d.p.store.idNext = 123456789;  // beyond seven digits: exponent form
  putAutoID(d.p);
  EXPECT_EQ(d.item(0), "+08");  // the last bytes of "1.234568E+08"
}

TEST(AutoID, SingleTextMatchesTheSinglePrecisionPrintForm) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{1, "1"},          {9999999, "9999999"},     {10000000, "1E+07"},
               {12345678, "1.234568E+07"}, {-5, "-5"}, {0, "0"}, {1.5, "1.5"}, {0.25, ".25"}};
  for (const Case& c : cases) EXPECT_EQ(singleText(c.v), QString::fromLatin1(c.text)) << c.v;
}

TEST(InputLimit, OutOfRangeAnswersAreAskedAgainAndZeroLeavesItOff) {
  CursorDoc d({4, 6}, {"0001alpha"});
  const QString& label = d.main->limit.text;
  const bool& marked = d.main->limit.marked;
  d.tinAnswers = {QStringLiteral("250"), QStringLiteral("５")};
  setInputLimit(d.p);
  EXPECT_EQ(d.beeps, 1);
  EXPECT_EQ(d.p.store.inputLimit, 5);
  EXPECT_EQ(label, QStringLiteral("入力字数制限: 5"));
  EXPECT_TRUE(marked);

  // Lifting it asks first; cancel keeps it.
  d.okcanAnswers = {2, 1};
  setInputLimit(d.p);
  EXPECT_EQ(d.p.store.inputLimit, 5);
  setInputLimit(d.p);
  EXPECT_EQ(d.p.store.inputLimit, 0);
  EXPECT_EQ(label, QStringLiteral("入力字数制限:項目幅"));

  for (const char* answer : {"0", "", "abc"}) {
    d.tinAnswers = {QString::fromUtf8(answer)};
    setInputLimit(d.p);
    EXPECT_EQ(d.p.store.inputLimit, 0) << answer;
  }
}

TEST(EntryItems, SwitchingBackToAllItemsSetsTheLabel) {
  CursorDoc d({1, 1, 1}, {"abc"});
  showEntryItems(d.p);
  EXPECT_EQ(d.p.store.allItemEntry, 0);
  EXPECT_EQ(d.windows->entryItemWindows, 1);
  showEntryItems(d.p);
  EXPECT_EQ(d.p.store.allItemEntry, 1);
  EXPECT_EQ(d.main->entryLabel, QStringLiteral("全項目(0～ 2)"));
}

TEST(AskRange, RecordRangeDisablesTheItemBoxes) {
  CursorDoc d({1, 1, 1}, {"abc"});
  d.p.store.rangeMode = 2;
  askRange(d.p, 1, 1, 0, 2);
  ASSERT_EQ(d.windows->rangeWindows.size(), 1u);
  const RangeWindowRequest& r = d.windows->rangeWindows[0];
  EXPECT_EQ(r.caption, QStringLiteral("記録範囲の指定"));
  EXPECT_EQ(r.color, 0xFF);
  EXPECT_TRUE(r.recBoxes);
  EXPECT_FALSE(r.itemBoxes);
  EXPECT_EQ(d.p.opMode, QStringLiteral("HTYU"));
}

TEST(ParseRange, TakesTheFirstEntryOffTheList) {
  struct Case {
    const char* list;
    double a, b;
    const char* rest;
  } cases[] = {{"8-3/12", 3, 8, "12"}, {"12", 12, 12, ""}, {"--/5-7/9", 5, 7, "9"}, {"x/4", 0, 0, "4"}};
  for (const Case& c : cases) {
    double a = -1, b = -1;
    QString list = QString::fromLatin1(c.list);
    parseRange(a, b, list);
    EXPECT_EQ(a, c.a) << c.list;
    EXPECT_EQ(b, c.b) << c.list;
    EXPECT_EQ(list, QString::fromLatin1(c.rest)) << c.list;
  }
}

// One move to a record by a named rule: the target kept inside the rule,
// the record left written only when asked, the window loaded around it.
TEST(CursorMoves, MoveToRecordKeepsItsRuleAndWritesWhenAsked) {
  struct Case {
    const char* what;
    int records;
    int64_t target;
    RecordRule rule;
    int64_t want;
  } cases[] = {
      {"inside", 3, 2, RecordRule::Existing, 2},
      {"past the last", 3, 9, RecordRule::Existing, 3},
      {"below 1", 3, 0, RecordRule::Existing, 1},
      {"no records: record 1", 0, 5, RecordRule::Existing, 1},
      {"the new record", 3, 4, RecordRule::WithNewRecord, 4},
      {"past the new record", 3, 9, RecordRule::WithNewRecord, 4},
      {"no records: the new record 1", 0, 5, RecordRule::WithNewRecord, 1},
      {"a move point past the new record", 3, 5, RecordRule::AtLeastFirst, 5},
      {"a move point below 1", 3, 0, RecordRule::AtLeastFirst, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> recs;
    for (int k = 1; k <= c.records; ++k) recs.push_back("000" + std::to_string(k) + "r" + std::to_string(k));
    CursorDoc d({4, 6}, recs);
    EXPECT_EQ(moveToRecord(d.p, c.target, c.rule, SaveFirst::No), c.want) << c.what;
    EXPECT_EQ(d.p.store.curREC, c.want) << c.what;
    if (c.want <= c.records) EXPECT_EQ(d.item(0), "000" + std::to_string(c.want)) << c.what;

    // Placing by the same rule lands on the same record and leaves the
    // window as it was (it is loaded later by the caller).
    CursorDoc q({4, 6}, recs);
    // (the new record's row would turn from the no-record line to blanks).
    const int64_t top = q.p.store.winTop;
    const int k = static_cast<int>(std::clamp<int64_t>(c.want - top + 1, 1, 300));
    const auto row = q.p.store.recBuf(k);
    EXPECT_EQ(placeCursor(q.p, c.target, c.rule), c.want) << c.what;
    EXPECT_EQ(q.p.store.winTop, top) << c.what;
    EXPECT_EQ(q.p.store.recBuf(k), row) << c.what;
  }

  // The record left reaches the file only with SaveFirst::Yes.
  for (SaveFirst save : {SaveFirst::No, SaveFirst::Yes}) {
    CursorDoc d({4, 6}, {"0001alpha", "0002beta"});
    d.type("EDIT");
    moveToRecord(d.p, 2, RecordRule::Existing, save);
    EXPECT_EQ(d.file().substr(0, 4), save == SaveFirst::Yes ? "EDIT" : "0001");
    EXPECT_EQ(d.item(0), "0002");
  }
}
