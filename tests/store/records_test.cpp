// Record insertion, deletion, move and exchange, the two record deletion
// commands of the main window, and the refusal of a second whole-file
// operation while one runs.
#include <gtest/gtest.h>

#include <cctype>

#include <functional>

#include "editing/ClipFile.h"
#include "mainwindow/RecordDeletion.h"
#include "platform/EventPump.h"
#include "restructure_fixture.h"
#include "speech/ProgressPort.h"
#include "store/Backup.h"
#include "store/Extract.h"
#include "store/RangeErase.h"
#include "store/RecordOps.h"
#include "store/Restructure.h"
#include "store/Sort.h"
#include "store/TextConvert.h"
#include "store/Widths.h"

using namespace vok;
using vok::test::Doc;

namespace {

// Records "r1".."rN" in a layout of one 4-byte item and one 3-byte item.
std::vector<std::vector<std::string>> numbered(int n) {
  // The first item is 4 bytes wide, so names up to "r999" stay whole when order() reads them back.
  std::vector<std::vector<std::string>> recs;
  for (int i = 1; i <= n; ++i) recs.push_back({"r" + std::to_string(i), "x"});
  return recs;
}

// The first item of every record, in file order ("" for a blank record).
std::vector<std::string> order(const Doc& d) {
  std::vector<std::string> out;
  for (const std::string& t : d.texts()) {
    std::string v = t.substr(0, 4);
    // On a record whose first item is all blanks, find_last_not_of gives npos, and npos + 1 wraps
    // to 0. The erase then takes the whole string, so a blank record comes out as "". For "r1  "
    // it gives 1, and the erase starts at 2.
    v.erase(v.find_last_not_of(' ') + 1);
    out.push_back(v);
  }
  return out;
}

using Names = std::vector<std::string>;

// One row of the table: the file starts with `records` numbered records and the cursor on `cur`.
// `op` must return `done` and leave the names in `expect`, with the cursor on `expCur`. The names
// also fix the expected file size, 256 bytes each.
struct RecCase {
  const char* label;
  int records;
  int64_t cur;
  std::function<bool(Program&)> op;
  bool done;
  Names expect;
  int64_t expCur;
};

const std::vector<RecCase>& recCases() {
  // A static inside the function is built on first use, so the table is ready when the suite's
  // instantiation below asks for its size, whatever the order in which globals are set up.
  static const std::vector<RecCase> cases = {
      {"insert 3 at record 1", 3, 1,
       [](Program& p) {
         int64_t n = 3;
         return insRECs(p, n);
       },
       true, {"", "", "", "r1", "r2", "r3"}, 1},
      {"insert one past the last appends", 3, 4,
       [](Program& p) {
         // Record 4 of 3 is the place just behind the last record. It is a valid cursor for
         // insertion, and the cursor then stays on the first of the two new records.
         int64_t n = 2;
         return insRECs(p, n);
       },
       true, {"r1", "r2", "r3", "", ""}, 4},
      {"delete 5..3", 6, 6,
       [](Program& p) {
         // The ends may come in either order: 5 and 3 delete records 3 to 5. The cursor goes to
         // the lower end of the range, where the old record 6 now stands.
         int64_t a = 5, b = 3;
         return killRECs(p, a, b);
       },
       true, {"r1", "r2", "r6"}, 3},
      {"delete past the last record", 4, 1,
       [](Program& p) {
         // The upper end is cut to the file: of 3..9 only records 3 and 4 exist. The cursor moves
         // from 1 to 3, one past the two records left.
         int64_t a = 3, b = 9;
         return killRECs(p, a, b);
       },
       true, {"r1", "r2"}, 3},
      {"delete a range that starts past the end: the cursor stops at the new record", 4, 1,
       [](Program& p) {
         // Nothing is deleted and the result is false, yet the cursor still moves, to 5, the place
         // behind the four records.
         int64_t a = 7, b = 9;
         return killRECs(p, a, b);
       },
       false, {"r1", "r2", "r3", "r4"}, 5},
      {"delete every record", 3, 2,
       [](Program& p) {
         // An emptied file leaves the cursor on 1, not 0, and has a size of 0 bytes.
         int64_t a = 1, b = 3;
         return killRECs(p, a, b);
       },
       true, {}, 1},
      {"move 2..3 in front of 6 of 8", 8, 1,
       [](Program& p) {
         // The target counts in the old numbering: the block goes before what was record 6, so r2
         // and r3 end up as records 4 and 5.
         int64_t a = 2, b = 3;
         return moveRECs(p, a, b, 6);
       },
       true, {"r1", "r4", "r5", "r2", "r3", "r6", "r7", "r8"}, 1},
      {"move 2..3 in front of 1", 8, 5,
       [](Program& p) {
         int64_t a = 3, b = 2;  // marked from the bottom up
         return moveRECs(p, a, b, 1);
       },
       true, {"r2", "r3", "r1", "r4", "r5", "r6", "r7", "r8"}, 5},
      {"move behind the last record", 4, 1,
       [](Program& p) {
         // Count + 1 is a valid target, meaning the end of the file.
         int64_t a = 1, b = 2;
         return moveRECs(p, a, b, 5);
       },
       true, {"r3", "r4", "r1", "r2"}, 1},
      {"move onto itself does nothing", 5, 1,
       [](Program& p) {
         // Target 3 lies inside the block 2..4, so there is nowhere to move it. The result is
         // false and the order stays.
         int64_t a = 2, b = 4;
         return moveRECs(p, a, b, 3);
       },
       false, {"r1", "r2", "r3", "r4", "r5"}, 1},
  };
  return cases;
}

class RecordOps : public ::testing::TestWithParam<size_t> {};

TEST_P(RecordOps, OrderAndCursor) {
  const RecCase& c = recCases()[GetParam()];
  SCOPED_TRACE(c.label);
  Doc d({4, 3}, numbered(c.records));
  d.p.store.curREC = c.cur;
  // Numbering is on beforehand, and inserted records must still come out blank, without an id in
  // them.
  d.p.store.idAuto = 1;
  EXPECT_EQ(c.op(d.p), c.done);
  EXPECT_EQ(order(d), c.expect);
  EXPECT_EQ(d.p.store.curREC, c.expCur);
  // Every record whole: blank records are blanks and CR LF.
  EXPECT_EQ(d.file().size(), c.expect.size() * 256);
  // For "insert 3 at record 1" this checks the first 768 bytes: three records of 254 blanks, each
  // closed by CR LF.
  for (size_t k = 0; k < c.expect.size(); ++k) {
    if (c.expect[k].empty()) {
      EXPECT_EQ(d.file().substr(k * 256, 256), std::string(254, ' ') + "\r\n");
    }
  }
  EXPECT_TRUE(d.leftovers().isEmpty());
  // The flag must be released on the rows that return false too, or later whole-file operations
  // would be refused.
  EXPECT_FALSE(d.p.busy);
  // File 1 is open on what is on disk.
  EXPECT_EQ(d.p.store.recordCount(), static_cast<int64_t>(c.expect.size()));
}

// The parameter is an index into the table, so a new row is picked up here without a change.
INSTANTIATE_TEST_SUITE_P(Table, RecordOps, ::testing::Range<size_t>(0, recCases().size()));

TEST(RecordInsert, SwitchesIdNumberingOffAndClearsTheRange) {
  Doc d({4, 3}, numbered(2));
  d.p.store.idAuto = 1;
  // A marked range is held in record numbers, which shift behind an insertion. The insertion
  // therefore has to drop the mark.
  d.p.store.rangeMode = 2;
  d.p.store.rangeFirstREC = 1;
  int64_t n = 1;
  EXPECT_TRUE(insRECs(d.p, n));
  EXPECT_EQ(d.p.store.idAuto, 0);
  EXPECT_EQ(d.p.store.rangeMode, 0);
  EXPECT_EQ(d.p.store.rangeFirstREC, 0);
}

TEST(RecordDelete, DeletedRecordsLandInTheClipFile) {
  Doc d({4, 3}, numbered(5));
  int64_t a = 2, b = 3;
  ASSERT_TRUE(killRECs(d.p, a, b));
  ClipBlock clip;
  ASSERT_TRUE(readClipFile(clipFilePath(d.p), clip));
  EXPECT_EQ(clip.rows, 2);
  EXPECT_EQ(clip.cols, 2);
  // The clip keeps the numbers the records had before the deletion. The cells follow record by
  // record, each padded with blanks to its item's width, 4 and then 3 bytes.
  EXPECT_EQ(clip.recNos, (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(clip.cells, (std::vector<Bytes>{"r2  ", "x  ", "r3  ", "x  "}));
}

TEST(RecordCopies, OldRecordsGetTheirCrLf) {
  Doc d({4, 3}, numbered(3));
  std::string f = d.file();
  f[254] = 'A';  // record 1 without its CR LF
  f[255] = 'B';
  test::writeBytes(d.data, f);
  int64_t a = 3, b = 3;
  ASSERT_TRUE(moveRECs(d.p, a, b, 1));
  // Record 3 moved to the front makes the damaged record the second one, so its line end is looked
  // for at byte 510. The two letters put there must have been replaced, not copied along.
  EXPECT_EQ(d.file().substr(256 + 254, 2), "\r\n");
  EXPECT_EQ(order(d), (Names{"r3", "r1", "r2"}));
}

// ---- Stops ----

TEST(RecordStops, InsertStoppedLeavesTheFileAndIsNotAnnounced) {
  Doc d({4, 3}, numbered(10));
  const std::string before = d.file();
  d.stopAt = 50;
  int64_t n = 10;
  EXPECT_FALSE(insRECs(d.p, n));
  EXPECT_EQ(d.file(), before);
  EXPECT_TRUE(d.leftovers().isEmpty());
  // Setting msgVar[0] to 1 is how these tests ask for a stop. After a stopped insertion it is back
  // at 0, while the stopped move in the next test leaves it at 1 and opMode at "work".
  EXPECT_EQ(d.p.msgVar[0].toInt(), 0);
}

TEST(RecordStops, MoveStoppedKeepsWorkModeAndTheFlag) {
  Doc d({4, 3}, numbered(10));
  const std::string before = d.file();
  d.stopAt = 50;
  int64_t a = 1, b = 2;
  EXPECT_FALSE(moveRECs(d.p, a, b, 8));
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.p.opMode, "work");
  EXPECT_EQ(d.p.msgVar[0].toInt(), 1);
  EXPECT_TRUE(d.leftovers().isEmpty());
  // After a stop the program must hold the unchanged file open again, or the next record access
  // would have no file.
  EXPECT_TRUE(d.p.store.file1.isOpen());
}

TEST(RecordStops, StoppedClipCopyDeletesNothing) {
  Doc d({4, 3}, numbered(30));
  const std::string before = d.file();
  // The flag is raised on each turn of the event loop, so the stop arrives while the records are
  // still being copied to the clip. Deletion must not start after an incomplete copy, since the
  // clip would lack some of the records.
  d.events->step = [&] { d.p.msgVar[0] = 1; };
  int64_t a = 5, b = 25;
  EXPECT_FALSE(killRECs(d.p, a, b));
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.p.store.rangeMode, 0);
}

TEST(RecordStops, DeletionStoppedHalfWay) {
  Doc d({4, 3}, numbered(20));
  const std::string before = d.file();
  int lines = 0;
  d.progress->onLine = [&](const QString& l) {
    // The counter goes up only for lines that both begin and end as asked, because && stops at the
    // first mismatch. The flag is thus raised once, at the tenth such line.
    if (l.startsWith(QStringLiteral("行")) && l.endsWith(QStringLiteral("完了")) && ++lines == 10) d.p.msgVar[0] = 1;
  };
  int64_t a = 2, b = 4;
  EXPECT_FALSE(killRECs(d.p, a, b));
  EXPECT_EQ(d.file(), before);
  EXPECT_TRUE(d.leftovers().isEmpty());
}

TEST(RecordSwap, ExchangesAndLeavesItselfAlone) {
  Doc d({4, 3}, numbered(3));
  const std::string before = d.file();
  // A record exchanged with itself must leave the file the same byte for byte, not just in the
  // same order.
  int64_t a = 2, b = 2;
  swapRec(d.p, a, b);
  EXPECT_EQ(d.file(), before);
  a = 1;
  b = 3;
  swapRec(d.p, a, b);
  EXPECT_EQ(order(d), (Names{"r3", "r2", "r1"}));
}

TEST(RecordOpsWithoutAFile, Refused) {
  Doc d({4, 3}, numbered(2));
  d.p.store.file1.close();
  int64_t n = 1;
  EXPECT_FALSE(insRECs(d.p, n));
  int64_t a = 1, b = 1;
  EXPECT_FALSE(killRECs(d.p, a, b));
  // One beep for each of the two refused calls.
  EXPECT_EQ(d.beeps, 2);
  EXPECT_TRUE(d.leftovers().isEmpty());
  EXPECT_EQ(order(d), (Names{"r1", "r2"}));
}

// ---- One operation at a time ----

TEST(Busy, EveryWholeFileOperationRefusesWhileOneRuns) {
  Doc d({4, 3}, numbered(4));
  // The item operations also rewrite the layout file, so both files are compared afterwards.
  const std::string data = d.file(), layout = d.layoutFile();
  d.p.busy = true;
  const std::vector<std::function<void(Program&)>> ops = {
      [](Program& p) { int a = 0, b = 0; insItems(p, a, b); },
      [](Program& p) { int a = 1, b = 1; killItems(p, a, b); },
      [](Program& p) { int a = 1, b = 1; moveItems(p, a, b, 0); },
      [](Program& p) { int64_t n = 1; insRECs(p, n); },
      [](Program& p) { int64_t a = 1, b = 1; killRECs(p, a, b); },
      [](Program& p) { int64_t a = 1, b = 1; moveRECs(p, a, b, 3); },
      [](Program& p) { int a = 0, b = 1; autoWidth(p, a, b, 4); },
      [](Program& p) { int i = 0; changeWidth(p, i); },
      [](Program& p) { int i = 0; applyWidth(p, i); },
      [](Program& p) { makeBackup(p); },
      [](Program& p) { discardEdit(p); },
      [](Program& p) { int64_t a = 1, b = 2; int i = 0, j = 1; eraseRange(p, a, b, i, j); },
      [](Program& p) { extractBlock(p, QStringLiteral("1"), QStringLiteral("0")); },
      [](Program& p) { int64_t a = 1, b = 4; int k = 0, o = 2; qSort(p, a, b, k, o); },
      [](Program& p) { QString r; convToCalc(p, QStringLiteral("/nonexistent"), QStringLiteral("/tmp/x.txt"), r); },
      [](Program& p) { p.store.rangeMode = 2; makeClipFile(p); },
      [](Program& p) { menuRKILL(p); },
      [](Program& p) { mnDELSP(p); },
  };
  for (size_t k = 0; k < ops.size(); ++k) {
    const int before = d.beeps;
    ops[k](d.p);
    EXPECT_EQ(d.beeps, before + 1) << "operation " << k;
    // A refused operation must not clear the flag, because it belongs to the one that is running.
    // Clearing it would let a third operation in.
    EXPECT_TRUE(d.p.busy) << k;
  }
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_EQ(d.p.store.layout.itemWidth[0], 4);
  // The refusal has to come before any count or confirmation question, which matters for the two
  // menu commands at the end of the list.
  EXPECT_TRUE(d.tinAsked.empty());
  EXPECT_TRUE(d.okcanAsked.empty());
}

TEST(Busy, ASecondOperationStartedFromTheEventLoopIsRefused) {
  Doc d({4, 3}, numbered(8));
  int tries = 0;
  d.events->step = [&] {
    // Another window's handler tries to delete records meanwhile.
    int64_t a = 1, b = 8;
    // Only the first three turns try a deletion, so the beep count is exactly 3 however often the
    // move runs the event loop. Had one try got through, all eight records would be gone.
    if (tries++ < 3) killRECs(d.p, a, b);
  };
  int64_t a = 2, b = 3;
  ASSERT_TRUE(moveRECs(d.p, a, b, 6));
  EXPECT_EQ(order(d), (Names{"r1", "r4", "r5", "r2", "r3", "r6", "r7", "r8"}));
  EXPECT_EQ(d.beeps, 3);
  EXPECT_FALSE(d.p.busy);
}

TEST(Busy, PendingWidthChangeBlocksWholeFileOperations) {
  Doc d({4, 3}, numbered(3));
  int i = 0;
  changeWidth(d.p, i);
  // A begun width change is tracked apart from `busy`, and it alone must make both the insertion
  // and the item deletion below refuse, with one beep each.
  EXPECT_TRUE(d.p.store.widthChangePending);
  const std::string before = d.file();
  int64_t n = 1;
  EXPECT_FALSE(insRECs(d.p, n));
  int a = 1, b = 1;
  killItems(d.p, a, b);
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.beeps, 2);
}

// ---- The record deletion commands ----

struct RkillCase {
  const char* label;
  int records;
  int64_t cur;
  std::vector<const char*> answers;  // to the count question, in turn
  Names expect;
  // `asked` counts how often the question appears, and `beeps` the answers turned down: three bad
  // answers and a good one give 4 and 3. `idAuto` starts at 1 and ends at 0 only in the cases that
  // delete something.
  int asked;
  int beeps;
  int idAuto;
};

class MenuRkill : public ::testing::TestWithParam<RkillCase> {};

TEST_P(MenuRkill, CountQuestion) {
  const RkillCase& c = GetParam();
  SCOPED_TRACE(c.label);
  Doc d({4, 3}, numbered(c.records));
  d.p.store.curREC = c.cur;
  loadWIN(d.p, c.cur);
  d.p.store.idAuto = 1;
  // The answers are UTF-8, since one of them is a full-width digit.
  for (const char* a : c.answers) d.tinAnswers.push_back(QString::fromUtf8(a));
  menuRKILL(d.p);
  EXPECT_EQ(order(d), c.expect);
  EXPECT_EQ(static_cast<int>(d.tinAsked.size()), c.asked);
  EXPECT_EQ(d.beeps, c.beeps);
  EXPECT_EQ(d.p.store.idAuto, c.idAuto);
  EXPECT_EQ(d.p.opMode, "");
  EXPECT_EQ(d.p.store.rangeMode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MenuRkill,
    ::testing::Values(RkillCase{"1 deletes the current record", 4, 2, {"1"}, {"r1", "r3", "r4"}, 1, 0, 0},
                      RkillCase{"3 on the second-to-last is cut", 5, 4, {"3"}, {"r1", "r2", "r3"}, 1, 0, 0},
                      RkillCase{"full-width digits count", 4, 1, {"２"}, {"r3", "r4"}, 1, 0, 0},
                      RkillCase{"blank deletes nothing", 3, 1, {""}, {"r1", "r2", "r3"}, 1, 0, 1},
                      RkillCase{"0 deletes nothing", 3, 1, {"0"}, {"r1", "r2", "r3"}, 1, 0, 1},
                      RkillCase{"negative, fraction and text are asked again", 4, 1, {"-2", "1.5", "abc", "1"},
                                {"r2", "r3", "r4"}, 4, 3, 0}),
    [](const ::testing::TestParamInfo<RkillCase>& i) {
      // The label in CamelCase: letters and digits only.
      std::string n;
      // Test names may hold only letters, digits and underscores, and must differ within the
      // suite. Each other character is dropped and capitalises the next one: "0 deletes nothing"
      // becomes "0DeletesNothing".
      bool up = true;
      for (const char* c = i.param.label; *c; ++c) {
        // The cast matters because isalnum is undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(*c))) {
          n += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
          up = false;
        } else {
          up = true;
        }
      }
      return n;
    });

TEST(MenuRkillRange, MarkedRangeDeletedAfterConfirmation) {
  Doc d({4, 3}, numbered(6));
  d.p.store.rangeMode = 2;
  // Marked from the bottom up: the question names the ends as they were marked, 5 and then 3,
  // while the deletion takes 3 to 5.
  d.p.store.rangeFirstREC = 5;
  d.p.store.rangeLastREC = 3;
  d.p.store.curREC = 6;
  menuRKILL(d.p);
  EXPECT_EQ(order(d), (Names{"r1", "r2", "r6"}));
  EXPECT_EQ(d.p.store.curREC, 3);
  ASSERT_EQ(d.okcanAsked.size(), 1u);
  EXPECT_TRUE(d.okcanAsked[0].startsWith(QStringLiteral("記録 5から記録 3の範囲の記録を　削除し")));

  Doc e({4, 3}, numbered(3));
  e.p.store.rangeMode = 2;
  e.p.store.rangeFirstREC = e.p.store.rangeLastREC = 2;
  // Answer 2 cancels. With no answer queued, as in the blocks before and after, the deletion goes
  // ahead.
  e.okcanAnswers.push_back(2);
  menuRKILL(e.p);
  EXPECT_EQ(order(e), (Names{"r1", "r2", "r3"}));
  EXPECT_TRUE(e.okcanAsked[0].startsWith(QStringLiteral("記録 2を　削除し")));

  Doc f({4, 3}, numbered(2));
  f.p.store.rangeMode = 2;
  f.p.store.rangeFirstREC = 1;
  f.p.store.rangeLastREC = 2;
  menuRKILL(f.p);
  EXPECT_EQ(f.file(), "");
  EXPECT_EQ(f.p.store.curREC, 1);  // never record 0
}

TEST(MenuRkillRange, ReadOnlyFileRefused) {
  Doc d({4, 3}, numbered(2));
  QFile::setPermissions(d.data, QFile::ReadOwner);
  // This answer would delete record 1 if the question came up, but a file that can't be written is
  // refused before it is asked.
  d.tinAnswers.push_back("1");
  menuRKILL(d.p);
  EXPECT_EQ(order(d), (Names{"r1", "r2"}));
  EXPECT_TRUE(d.tinAsked.empty());
  EXPECT_EQ(d.beeps, 1);
}

TEST(BlankRecords, WholeRecordsAndItemRanges) {
  {
    // r3 stays although its second item is blank, because without an item range a record goes only
    // when all its items are blank. The cursor follows r5 from record 5 to 3.
    Doc d({4, 3}, {{"r1", "x"}, {"", ""}, {"r3", ""}, {"", ""}, {"r5", "y"}});
    d.p.store.curREC = 5;
    mnDELSP(d.p);
    EXPECT_EQ(order(d), (Names{"r1", "r3", "r5"}));
    EXPECT_EQ(d.okcanAsked[0], QStringLiteral("空白行を削除します。"));
    EXPECT_EQ(d.p.store.curREC, 3);
  }
  {
    // Items 1..2 marked: records whose marked items are blank go, whatever
    // item 0 holds.
    Doc d({4, 3, 3}, {{"r1", "", ""}, {"r2", "a", ""}, {"r3", "", "b"}, {"r4", "", ""}});
    d.p.store.rangeMode = 3;
    d.p.store.rangeFirstREC = 1;
    d.p.store.rangeLastREC = 4;
    // The item ends are marked backwards as well, and the question still shows them in rising
    // order, 1 to 2.
    d.p.store.rangeFirstItem = 2;
    d.p.store.rangeLastItem = 1;
    mnDELSP(d.p);
    EXPECT_EQ(order(d), (Names{"r2", "r3"}));
    EXPECT_EQ(d.okcanAsked[0], QStringLiteral("指定の項目範囲!!項目 1～ 2!!の空白行を削除します。"));
  }
  {
    // A record range: blanks outside it stay.
    Doc d({4, 3}, {{"", ""}, {"", ""}, {"r3", ""}, {"", ""}});
    d.p.store.rangeMode = 2;
    d.p.store.rangeFirstREC = 2;
    d.p.store.rangeLastREC = 4;
    mnDELSP(d.p);
    // Records 2 and 4 go; record 1 is just as blank but lies outside the range.
    EXPECT_EQ(order(d), (Names{"", "r3"}));
  }
}

TEST(BlankRecords, CancelAndStopChangeNothing) {
  Doc d({4, 3}, {{"r1", "x"}, {"", ""}, {"r3", ""}, {"", ""}});
  const std::string before = d.file();
  d.okcanAnswers.push_back(2);
  mnDELSP(d.p);
  EXPECT_EQ(d.file(), before);
  d.progress->onLine = [&](const QString& l) {
    // The second run isn't cancelled. It is stopped at record 3, after blank record 2 has been
    // passed, and the file must still hold that record.
    if (l.startsWith(QStringLiteral("行 3/"))) d.p.msgVar[0] = 1;
  };
  mnDELSP(d.p);
  EXPECT_EQ(d.file(), before);
  EXPECT_TRUE(d.leftovers().isEmpty());
  EXPECT_EQ(d.p.store.rangeMode, 0);
}

}  // namespace
