// The search over the cells of a file: the first step and the wrap in both
// directions, the cycle over repeated presses, the matching rules, the
// re-arming of the cycle and the stop.
#include <gtest/gtest.h>

#include "datatools/Search.h"
#include "printing/SearchPrint.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

std::pair<int64_t, int> cellAt(int64_t rec, int item) { return {rec, item}; }

// a1 b1 c1 / a2 b2 c2 / a3 b3 c3 (or as many records, in wider items)
struct SearchDoc : Doc {
  explicit SearchDoc(int records = 3, int width = 3) : Doc({width, width, width}, grid(records)) {}
  SearchCycle cycle;
  SearchConditions cond;
  std::function<bool()> stop;
  std::function<void(int64_t, int64_t)> progress;
  SearchEnd press(const QString& text, bool backward = false) {
    SearchRun run;
    run.conditions = [this] { return cond; };
    run.stopRequested = [this] { return stop && stop(); };
    run.progress = progress;
    checkSearchCycle(p, cycle, text, cond, backward);
    return runSearch(p, cycle, text, backward, run);
  }
  void at(int64_t rec, int item) {
    p.store.curREC = rec;
    p.store.curItem = item;
  }
  std::pair<int64_t, int> cursor() const { return {p.store.curREC, p.store.curItem}; }
};

TEST(Search, FirstStepAndWrap) {
  struct Case {
    const char* name;
    int64_t rec;
    int item;
    bool all, backward;
    int one;
    const char* text;
    int64_t hitRec;
    int hitItem;
  } cases[] = {
      {"forward from the last cell wraps to item 0 of record 1", 3, 2, true, false, 0, "a", 1, 0},
      {"backward from item 0 of record 1 wraps to the last cell", 1, 0, true, true, 0, "c", 3, 2},
      {"forward within the record first", 2, 0, true, false, 0, "b", 2, 1},
      {"one item forward goes to the next record", 2, 1, false, false, 1, "b", 3, 1},
      {"one item backward wraps to the last record", 1, 0, false, true, 0, "A", 3, 0},
      {"one item forward from the last record wraps to record 1", 3, 2, false, false, 2, "c", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchDoc d;
    d.at(c.rec, c.item);
    d.cond.allItems = c.all;
    d.cond.item = c.one;
    EXPECT_EQ(d.press(QString::fromUtf8(c.text), c.backward), SearchEnd::Hit);
    EXPECT_EQ(d.cursor(), cellAt(c.hitRec, c.hitItem));
  }
}

TEST(Search, RepeatedPressesCoverTheFileOnce) {
  struct Case {
    const char* text;
    std::vector<std::pair<int64_t, int>> hits;
  } cases[] = {
      {"b", {{1, 1}, {2, 1}, {3, 1}}},
      {"2", {{2, 0}, {2, 1}, {2, 2}}},  // the start cell's record holds no hit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SearchDoc d;
    d.at(1, 0);
    const QString text = QString::fromUtf8(c.text);
    std::vector<std::pair<int64_t, int>> hits;
    SearchEnd e;
    while ((e = d.press(text)) == SearchEnd::Hit && hits.size() < 9) hits.push_back(d.cursor());
    EXPECT_EQ(e, SearchEnd::Done);
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(d.cursor(), cellAt(1, 0));  // the cycle ends on its start cell
    // The next press arms a new cycle and finds the first hit again.
    EXPECT_EQ(d.press(text), SearchEnd::Hit);
    EXPECT_EQ(d.cursor(), c.hits.front());
  }
}

TEST(Search, OnlyMatchAtTheStartCell) {
  SearchDoc d;
  d.at(2, 1);
  EXPECT_EQ(d.press(QStringLiteral("b2")), SearchEnd::Hit);
  EXPECT_EQ(d.cursor(), cellAt(2, 1));
  EXPECT_FALSE(d.cycle.armed);
  // No match at all: the cycle ends where it started.
  EXPECT_EQ(d.press(QStringLiteral("zz")), SearchEnd::Done);
  EXPECT_EQ(d.cursor(), cellAt(2, 1));
}

TEST(Search, OneItemWithOneMatchingRecordFindsItEveryTime) {
  SearchDoc d;
  d.cond.allItems = false;
  d.cond.item = 1;
  d.at(2, 1);
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(d.press(QStringLiteral("b2")), SearchEnd::Hit) << k;
    EXPECT_EQ(d.cursor(), cellAt(2, 1));
  }
}

TEST(Search, CellMatching) {
  struct Case {
    const char* cell;
    const char* text;
    bool equals, caseSensitive, match;
  } cases[] = {
      {"xABCx", "abc", false, false, true},
      {"xABCx", "abc", false, true, false},
      {"  abc  ", "abc", true, false, true},
      {"　abc", "abc", true, false, false},  // a full-width blank is not trimmed
      {"abcd", "abc", true, false, false},
      {"   ", "", false, false, false},  // empty text: the next non-empty cell
      {" x ", "", false, false, true},
      {"   ", "", true, false, true},  // equals: the next empty cell
      {" x ", "", true, false, false},
      {"ＡＢＣ", "ａｂｃ", false, false, true},
  };
  for (const Case& c : cases) {
    SearchConditions cond;
    cond.equals = c.equals;
    cond.caseSensitive = c.caseSensitive;
    EXPECT_EQ(searchCellMatches(QString::fromUtf8(c.cell), QString::fromUtf8(c.text), cond), c.match)
        << c.cell << " / " << c.text;
  }
}

TEST(Search, RecordFilterNeverHidesADoubleByteMatch) {
  // Cells the byte filter must not rule out: full-width text, and lower
  // case found by upper case.
  Doc d({6, 6}, {{sj("東京都"), "abc"}, {sj("大阪"), "xyz"}});
  for (const char* t : {"大阪", "ABC", "Ｂ"}) {
    d.p.store.curREC = 1;
    d.p.store.curItem = 0;
    SearchCycle c;
    SearchRun run;
    run.conditions = [] { return SearchConditions{}; };
    const SearchEnd e = runSearch(d.p, c, QString::fromUtf8(t), false, run);
    EXPECT_EQ(e, QString::fromUtf8(t) == QStringLiteral("Ｂ") ? SearchEnd::Done : SearchEnd::Hit) << t;
  }
}

TEST(Search, SrchNeitherTrimsNorMindsCase) {
  Doc d({3, 4}, {{"a", "xy"}, {"b", "XY z"}, {"c", "xy"}});
  EXPECT_EQ(srch(d.p, QStringLiteral("xy "), 1, 1), 1);  // the cell's fill blank counts
  EXPECT_EQ(srch(d.p, QStringLiteral("y z"), 1, 1), 2);
  EXPECT_EQ(srch(d.p, QStringLiteral("xy"), 1, 3), 3);
  EXPECT_EQ(srch(d.p, QStringLiteral("q"), 1, 1), 0);
}

TEST(Search, CycleArmedAfreshWhenItNoLongerHolds) {
  struct Case {
    const char* name;
    std::function<void(SearchDoc&, QString&, bool&)> change;
    bool keepsArmed;
  } cases[] = {
      {"nothing changed", [](SearchDoc&, QString&, bool&) {}, true},
      {"another text", [](SearchDoc&, QString& t, bool&) { t = QStringLiteral("a"); }, false},
      {"a check box", [](SearchDoc& d, QString&, bool&) { d.cond.caseSensitive = true; }, false},
      {"the direction", [](SearchDoc&, QString&, bool& b) { b = true; }, false},
      {"the cursor moved", [](SearchDoc& d, QString&, bool&) { d.p.store.curREC = 3; }, false},
      {"another file", [](SearchDoc& d, QString&, bool&) { d.p.store.dataPath += QStringLiteral("x"); }, false},
      {"the start record is gone", [](SearchDoc& d, QString&, bool&) { d.cycle.firstRec = 9; }, false},
      {"the start item is gone", [](SearchDoc& d, QString&, bool&) { d.cycle.firstItem = 7; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchDoc d;
    d.at(1, 0);
    ASSERT_EQ(d.press(QStringLiteral("b")), SearchEnd::Hit);
    ASSERT_TRUE(d.cycle.armed);
    QString text = QStringLiteral("b");
    bool backward = false;
    c.change(d, text, backward);
    checkSearchCycle(d.p, d.cycle, text, d.cond, backward);
    EXPECT_EQ(d.cycle.armed, c.keepsArmed);
  }
}

TEST(Search, NewTextAfterAHitSearchesTheCellsBeforeTheOldStart) {
  SearchDoc d;
  d.at(1, 0);
  ASSERT_EQ(d.press(QStringLiteral("c1")), SearchEnd::Hit);  // armed at 1/0, cursor 1/2
  // b1 lies between the old start and the cursor: the new cycle starts at
  // the cursor and reaches it.
  EXPECT_EQ(d.press(QStringLiteral("b1")), SearchEnd::Hit);
  EXPECT_EQ(d.cursor(), cellAt(1, 1));
}

// Started on the new record past the last one: the search ends when it has
// looked at every cell once, on the last of them.
TEST(Search, CursorOnTheNewRecordStillEnds) {
  struct Case {
    int item;
    std::pair<int64_t, int> end;
  } cases[] = {{0, {1, 0}}, {2, {3, 2}}};
  for (const Case& c : cases) {
    SearchDoc d;
    d.at(4, c.item);
    EXPECT_EQ(d.press(QStringLiteral("zz")), SearchEnd::Done) << c.item;
    EXPECT_EQ(d.cursor(), c.end) << c.item;
  }
}

// The stop and the check boxes change only while the event loop runs: what
// a turn of it changes takes effect at the record the progress showed.
TEST(Search, WhatTheEventLoopChangesTakesEffectAtItsRecord) {
  struct Case {
    const char* name;
    std::function<void(SearchDoc&)> change;
    SearchEnd end;
    int item;
  } cases[] = {
      {"the stop", [](SearchDoc& d) { d.stop = [] { return true; }; }, SearchEnd::Stopped, 0},
      {"a part of the cell now", [](SearchDoc& d) { d.cond.equals = false; }, SearchEnd::Hit, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchDoc d(3000, 5);
    d.at(1, 0);
    d.cond.equals = true;  // "b" is no whole cell, but a part of b1, b2, ...
    // A second goes by at every reading of the clock: each reading lets the
    // event loop run.
    fakeOutside(d.p).clock = [t = 0.0]() mutable { return t += 1; };
    int turns = 0;
    d.events->step = [&] {
      if (++turns == 3) c.change(d);
    };
    int64_t shown = 0;
    d.progress = [&](int64_t rec, int64_t count) {
      EXPECT_EQ(count, 3000);
      shown = rec;
    };
    EXPECT_EQ(d.press(QStringLiteral("b")), c.end);
    EXPECT_EQ(turns, 3);
    EXPECT_GT(shown, 2);
    EXPECT_EQ(d.cursor(), cellAt(shown, c.item));
  }
}

TEST(Search, EmptyFileAndBadItem) {
  Doc d({3, 3}, {});
  SearchCycle c;
  SearchRun run;
  run.conditions = [] { return SearchConditions{}; };
  EXPECT_EQ(runSearch(d.p, c, QStringLiteral("a"), false, run), SearchEnd::Done);
  run.conditions = [] {
    SearchConditions k;
    k.allItems = false;
    k.item = 5;
    return k;
  };
  EXPECT_EQ(runSearch(d.p, c, QStringLiteral("a"), false, run), SearchEnd::Invalid);
}

TEST(Search, EndMessages) {
  EXPECT_EQ(searchEndMessage(false, true, 0), QStringLiteral("｢後方検索終了｣全項目について検索しました"));
  EXPECT_EQ(searchEndMessage(true, false, 3), QStringLiteral("｢前方検索終了｣項目 3について検索しました"));
}

}  // namespace
}  // namespace vok::test
