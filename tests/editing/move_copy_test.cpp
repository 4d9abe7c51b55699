// Block copies and moves on the data file, and item and record moves
// confirmed at their point: every record checked byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "app/OpMode.h"
#include "editing/MoveCopy.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Eight items: widths 3,4,4,4,4,4,4,2, item 6 right-justified; ten records
// whose cell (r, i) reads letter i and r, item 1 longer ("bbb<r>").
const std::vector<int> kWidths = {3, 4, 4, 4, 4, 4, 4, 2};
const std::vector<const char*> kMarks = {"L", "L", "L", "L", "L", "L", "R", "L"};

std::vector<std::vector<std::string>> cells(int count) {
  std::vector<std::vector<std::string>> recs;
  for (int r = 1; r <= count; ++r) {
    const std::string n = std::to_string(r);
    recs.push_back({"a" + n, "bbb" + n, "c" + n, "d" + n, "e" + n, "f" + n, "g" + n, "h" + n});
  }
  return recs;
}

struct BlockCase {
  const char* name;
  bool move;
  int64_t firstREC, lastREC;
  int firstItem, lastItem;
  int64_t toREC;
  int toItem;
  // The cells that change: (record, item) -> text (justified by the fixture).
  std::map<std::pair<int, int>, std::string> changed;
};

TEST(MoveCopy, BlockCopiesAndMovesCellByCell) {
  const BlockCase cases[] = {
      {"copy items 2-5 to item 3", false, 2, 2, 2, 5, 2, 3,
       {{{2, 3}, "c2"}, {{2, 4}, "d2"}, {{2, 5}, "e2"}, {{2, 6}, "f2"}}},
      {"move items 2-5 to item 3", true, 2, 2, 2, 5, 2, 3,
       {{{2, 2}, ""}, {{2, 3}, "c2"}, {{2, 4}, "d2"}, {{2, 5}, "e2"}, {{2, 6}, "f2"}}},
      {"move items 2-5 to item 1", true, 2, 2, 2, 5, 2, 1,
       {{{2, 1}, "c2"}, {{2, 2}, "d2"}, {{2, 3}, "e2"}, {{2, 4}, "f2"}, {{2, 5}, ""}}},
      {"move records 5-8 to row 6", true, 5, 8, 2, 3, 6, 2,
       {{{5, 2}, ""}, {{5, 3}, ""}, {{6, 2}, "c5"}, {{6, 3}, "d5"}, {{7, 2}, "c6"}, {{7, 3}, "d6"},
        {{8, 2}, "c7"}, {{8, 3}, "d7"}, {{9, 2}, "c8"}, {{9, 3}, "d8"}}},
      {"move records 6-9 up to row 4", true, 6, 9, 2, 2, 4, 2,
       {{{4, 2}, "c6"}, {{5, 2}, "c7"}, {{6, 2}, "c8"}, {{7, 2}, "c9"}, {{8, 2}, ""}, {{9, 2}, ""}}},
      // Rows past 10 and items past 7 are dropped; their sources keep their values.
      {"move past the last record and item", true, 8, 10, 5, 7, 9, 6,
       {{{8, 5}, ""}, {{8, 6}, ""}, {{9, 5}, ""}, {{9, 6}, "f8"}, {{9, 7}, "g8"}, {{10, 6}, "f9"}, {{10, 7}, "g9"}}},
      // "bbb3" cut to the two bytes of item 7; "c3" right-justified in item 6.
      {"narrower target cut", false, 3, 3, 1, 1, 3, 7, {{{3, 7}, "bb"}}},
      {"R target", true, 3, 3, 2, 2, 4, 6, {{{3, 2}, ""}, {{4, 6}, "c3"}}},
      {"block marked upwards and leftwards", false, 3, 2, 3, 2, 6, 4,
       {{{6, 4}, "c2"}, {{6, 5}, "d2"}, {{7, 4}, "c3"}, {{7, 5}, "d3"}}},
  };
  for (const BlockCase& c : cases) {
    Doc d(kWidths, cells(10), kMarks);
    RecordStore& s = d.p.store;
    d.p.opMode = c.move ? OpMode::move : OpMode::copy;
    s.rangeMode = 1;
    s.rangeFirstREC = c.firstREC;
    s.rangeLastREC = c.lastREC;
    s.rangeFirstItem = c.firstItem;
    s.rangeLastItem = c.lastItem;
    s.curREC = c.toREC;
    s.curItem = c.toItem;
    EXPECT_EQ(doMoveCopy(d.p), MoveCopyResult::Done) << c.name;
    auto expected = cells(10);
    for (const auto& [at, text] : c.changed) expected[static_cast<size_t>(at.first - 1)][static_cast<size_t>(at.second)] = text;
    const std::vector<std::string> got = d.texts();
    ASSERT_EQ(got.size(), 10u) << c.name;
    for (size_t r = 0; r < 10; ++r) {
      std::string want = d.record(expected[r]);
      want.erase(want.size() - 2);
      want.resize(static_cast<size_t>(d.p.store.recLen - 2), ' ');
      EXPECT_EQ(got[r], want) << c.name << " record " << r + 1;
    }
    EXPECT_TRUE(d.p.opMode.isEmpty()) << c.name;
    EXPECT_EQ(s.rangeMode, 0) << c.name;
    EXPECT_EQ(s.curREC, c.toREC) << c.name;
    EXPECT_EQ(s.curItem, c.toItem) << c.name;
  }
}

// A copy onto itself fits each value again: leading blanks go, the item's
// mark justifies it.
TEST(MoveCopy, CopyOntoItselfRefits) {
  Doc d({4, 4}, {{" x", "y"}, {"z", "  w"}}, {"L", "R"});
  RecordStore& s = d.p.store;
  d.p.opMode = OpMode::copy;
  s.rangeMode = 1;
  s.rangeFirstREC = 1;
  s.rangeLastREC = 2;
  s.rangeFirstItem = 0;
  s.rangeLastItem = 1;
  s.curREC = 1;
  s.curItem = 0;
  ASSERT_EQ(doMoveCopy(d.p), MoveCopyResult::Done);
  EXPECT_EQ(d.texts()[0].substr(0, 8), "x      y");
  EXPECT_EQ(d.texts()[1].substr(0, 8), "z      w");
}

// A cell typed on the cursor's record (in the record window, not yet in the
// file) is written first: the copy reads it and the reload keeps it.
TEST(MoveCopy, CopyKeepsTheCellJustTyped) {
  Doc d({3, 3}, grid(3));
  RecordStore& s = d.p.store;
  s.curREC = 3;
  s.curItem = 0;
  loadWIN(d.p, 3);
  setItemFromEdit(d.p, QStringLiteral("new"));
  d.p.opMode = OpMode::copy;
  s.rangeMode = 1;
  s.rangeFirstREC = s.rangeLastREC = 3;
  s.rangeFirstItem = s.rangeLastItem = 0;
  s.curItem = 1;
  ASSERT_EQ(doMoveCopy(d.p), MoveCopyResult::Done);
  EXPECT_EQ(d.texts()[2].substr(0, 6), "newnew");
  EXPECT_EQ(getItemC(d.p, 0), QStringLiteral("new"));
}

// A read-only file is refused before anything is written; the operation
// stays pending.
TEST(MoveCopy, ReadOnlyFileRefusedBeforeWriting) {
  Doc d({3, 3}, grid(3));
  const std::string before = d.file();
  ::chmod(d.data.toLocal8Bit().constData(), 0444);
  RecordStore& s = d.p.store;
  for (const QString& mode : {OpMode::move, OpMode::moverecord}) {
    d.messages.clear();
    d.p.opMode = mode;
    s.rangeMode = 1;
    s.rangeFirstREC = s.rangeLastREC = 1;
    s.rangeFirstItem = s.rangeLastItem = 0;
    s.curREC = 3;
    s.destREC = 3;
    s.curItem = 1;
    EXPECT_EQ(doMoveCopy(d.p), MoveCopyResult::Refused) << mode.toStdString();
    EXPECT_TRUE(d.shown(QStringLiteral("書き込み禁止の注意"))) << mode.toStdString();
    EXPECT_EQ(d.p.opMode, mode);
  }
  ::chmod(d.data.toLocal8Bit().constData(), 0644);
  EXPECT_EQ(d.file(), before);
}

struct WholeCase {
  const char* name;
  bool items;
  int64_t first, last, dest;
  MoveCopyResult result;
  std::vector<std::string> firstCells;  // item 0 of each record / the items of record 1
};

// Item and record moves: a point on the block or at either end of it is
// refused with the message and keeps the block; the point just after the
// block is accepted and changes nothing.
TEST(MoveCopy, ItemAndRecordMovesAtTheirPoint) {
  const WholeCase cases[] = {
      {"records 2-3 before 5", false, 2, 3, 5, MoveCopyResult::Done, {"a1", "a4", "a2", "a3", "a5"}},
      {"records 4-5 before 1", false, 4, 5, 1, MoveCopyResult::Done, {"a4", "a5", "a1", "a2", "a3"}},
      {"records 2-3 before 4 (just after)", false, 2, 3, 4, MoveCopyResult::Done, {"a1", "a2", "a3", "a4", "a5"}},
      {"records 2-3 at 2", false, 2, 3, 2, MoveCopyResult::Overlap, {"a1", "a2", "a3", "a4", "a5"}},
      {"records 2-3 at 3", false, 3, 2, 3, MoveCopyResult::Overlap, {"a1", "a2", "a3", "a4", "a5"}},
      {"item 0 before 2", true, 0, 0, 2, MoveCopyResult::Done, {"b1", "a1", "c1"}},
      {"items 1-2 before 0", true, 1, 2, 0, MoveCopyResult::Done, {"b1", "c1", "a1"}},
      {"items 0-1 at 1", true, 0, 1, 1, MoveCopyResult::Overlap, {"a1", "b1", "c1"}},
  };
  for (const WholeCase& c : cases) {
    Doc d({2, 2, 2}, grid(5));
    RecordStore& s = d.p.store;
    d.p.opMode = c.items ? OpMode::moveitem : OpMode::moverecord;
    s.rangeMode = c.items ? 3 : 2;
    if (c.items) {
      s.rangeFirstItem = static_cast<int>(c.first);
      s.rangeLastItem = static_cast<int>(c.last);
      s.curItem = static_cast<int>(c.dest);
    } else {
      s.rangeFirstREC = c.first;
      s.rangeLastREC = c.last;
      s.curREC = c.dest;
    }
    s.destREC = c.dest;
    EXPECT_EQ(doMoveCopy(d.p), c.result) << c.name;
    const std::vector<std::string> t = d.texts();
    std::vector<std::string> got;
    if (c.items) {
      for (int i = 0; i < 3; ++i) got.push_back(t[0].substr(static_cast<size_t>(2 * i), 2));
    } else {
      for (const std::string& r : t) got.push_back(r.substr(0, 2));
    }
    EXPECT_EQ(got, c.firstCells) << c.name;
    if (c.result == MoveCopyResult::Overlap) {
      ASSERT_FALSE(d.messages.empty()) << c.name;
      EXPECT_EQ(d.messages.back().first, QStringLiteral("移動点と移動項目範囲と重なっています"));
      EXPECT_EQ(d.messages.back().second, QStringLiteral("移動点の再設定"));
      EXPECT_EQ(d.p.opMode, c.items ? OpMode::moveitem : OpMode::moverecord) << c.name;
      EXPECT_EQ(s.rangeMode, c.items ? 3 : 2) << c.name;
      EXPECT_EQ(d.beeps, 1) << c.name;
    } else {
      EXPECT_TRUE(d.p.opMode.isEmpty()) << c.name;
      EXPECT_EQ(s.rangeMode, 0) << c.name;
      EXPECT_TRUE(d.leftovers().isEmpty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace vok::test
