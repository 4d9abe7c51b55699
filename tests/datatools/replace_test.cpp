// Replacing in cells: the cell rules, the visiting order, the questions and
// the refusals, every record's bytes checked.
#include <gtest/gtest.h>

#include "datatools/Replace.h"
#include "speech/DialogPort.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// The tests take replacing in three layers. replacedCell turns one cell's bytes into new ones,
// replaceSet and replaceCellAt settle which cells are visited and in what order, and replaceRun
// joins the two, asking, writing and counting as it goes. The store's curREC and curItem give the
// starting cell and also show where a run left the user. Answers to questions must be queued in
// yncAnswers before a run starts.
TEST(Replace, CellRules) {
  // The text is changed without its padding and then justified again, so "   abc" with b to xyz
  // gives " axyzc". Too long a result loses its end when left-justified and its start when
  // right-justified: XYZbcdef becomes "XYZbcd" or "Zbcdef". With whole set, a hit anywhere
  // replaces the entire cell, and the replacement loses its end even when right-justified.
  // Inserted text is not searched again, so "aa" becomes "aaaa" and no more.
  struct Case {
    const char* cell;
    int width;
    bool right;
    const char* find;
    const char* rep;
    bool caseSensitive, whole;
    const char* result;
  } cases[] = {
      {"abc   ", 6, false, "b", "xyz", true, false, "axyzc "},
      {"   abc", 6, true, "b", "xyz", true, false, " axyzc"},
      {"abc   ", 6, false, "b", "", true, false, "ac    "},
      {"   abc", 6, true, "b", "", true, false, "    ac"},
      {"abcdef", 6, false, "a", "XYZ", true, false, "XYZbcd"},
      {"abcdef", 6, true, "a", "XYZ", true, false, "Zbcdef"},
      {"aa    ", 6, false, "a", "aa", true, false, "aaaa  "},
      {"abc  ", 5, true, "b", "xyz", true, true, "  xyz"},
      {"abc  ", 5, true, "b", "vwxyz12", true, true, "vwxyz"},
      {"abc  ", 5, false, "b", "", true, true, "     "},
      {"abc   ", 6, false, "ABC", "x", false, false, "x     "},  // any mix of cases
      {"ABC   ", 6, false, "abc", "x", true, false, "ABC   "},
      {"abc   ", 6, false, "b ", "Q", true, false, "abc   "},  // the blank typed is looked for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cell) + " / " + c.find + " / " + c.rep);
    EXPECT_EQ(replacedCell(c.cell, c.width, c.right, QString::fromUtf8(c.find), QString::fromUtf8(c.rep),
                           c.caseSensitive, c.whole),
              std::string(c.result));
  }
}

TEST(Replace, WholeCharactersOnly) {
  // 表 is 0x95 0x5C: its second byte is a backslash, which is no match.
  EXPECT_EQ(replacedCell(sj("表x  "), 5, false, QStringLiteral("\\"), QStringLiteral("y"), true, false), sj("表x  "));
  // Growing past the width cuts before a double-byte character, never inside.
  EXPECT_EQ(replacedCell(sj("a東京"), 5, false, QStringLiteral("a"), QStringLiteral("xy"), true, false), sj("xy東 "));
  // Right-justified, the cut is at the front: the six bytes of 東京xy must lose one, which would
  // split 東, so the whole character goes and a blank fills the gap.
  EXPECT_EQ(replacedCell(sj("東京a"), 5, true, QStringLiteral("a"), QStringLiteral("xy"), true, false), sj(" 京xy"));
  // 大阪府 takes six bytes and the cell five, so 府 is dropped and one blank is added.
  EXPECT_EQ(replacedCell("ab   ", 5, false, QStringLiteral("a"), QStringLiteral("大阪府"), true, true), sj("大阪 "));
}

TEST(Replace, VisitingOrder) {
  Doc d({2, 2, 2, 2}, grid(6));
  d.p.store.curREC = 5;
  d.p.store.curItem = 2;
  ReplaceOptions o;
  o.allItems = true;
  o.backward = true;
  const ReplaceSet s = replaceSet(d.p, o);
  // Six records with items 1 to 3; the ID item 0 is left out even when all items are asked for.
  ASSERT_EQ(s.cells(), 18);
  std::vector<std::pair<int64_t, int>> seen;
  for (int64_t k = 0; k < s.cells(); ++k) seen.push_back(replaceCellAt(s, k));
  const std::vector<std::pair<int64_t, int>> head = {{5, 2}, {5, 1}, {4, 3}, {4, 2}};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), seen.begin()));
  // Backwards from record 5, item 2: two cells in record 5, then three in each of records 4 to 1,
  // so index 13 is the first cell of the file. The visit then wraps round to the last cell and
  // ends at record 5, item 3, the one just after the start.
  EXPECT_EQ(seen[13], (std::pair<int64_t, int>{1, 1}));
  EXPECT_EQ(seen[14], (std::pair<int64_t, int>{6, 3}));
  EXPECT_EQ(seen.back(), (std::pair<int64_t, int>{5, 3}));

  // Expected values stand as first record, last record, start record, then the same three for
  // items. Record 7 is one past the last of six, so that start falls back to record 1, while the
  // item stays 2 because only the current item is searched.
  struct Case {
    const char* name;
    int64_t rec;
    int item;
    ReplaceOptions o;
    int64_t r1, r2, startRec;
    int i1, i2, startItem;
  } cases[] = {
      {"the ID item starts at item 1", 3, 0, {true}, 1, 6, 3, 1, 3, 1},
      {"the new record starts at the first cell", 7, 2, {}, 1, 6, 1, 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.p.store.curREC = c.rec;
    d.p.store.curItem = c.item;
    const ReplaceSet r = replaceSet(d.p, c.o);
    EXPECT_EQ(std::make_tuple(r.firstRec, r.lastRec, r.startRec), std::make_tuple(c.r1, c.r2, c.startRec));
    EXPECT_EQ(std::make_tuple(r.firstItem, r.lastItem, r.startItem), std::make_tuple(c.i1, c.i2, c.startItem));
  }
  // A block marked upwards and leftwards is the same block, forward.
  d.p.store.rangeMode = 1;
  // The corners are put in order, giving records 2 to 4 and items 1 to 3. The backward option and
  // the cursor, still on record 7, have no effect: index 0 is (2, 1) and index 1 is (2, 2).
  d.p.store.rangeFirstREC = 4;
  d.p.store.rangeLastREC = 2;
  d.p.store.rangeFirstItem = 3;
  d.p.store.rangeLastItem = 1;
  ReplaceOptions block;
  block.block = true;
  block.backward = true;
  const ReplaceSet b = replaceSet(d.p, block);
  EXPECT_EQ(std::make_tuple(b.firstRec, b.lastRec, b.firstItem, b.lastItem), std::make_tuple(2, 4, 1, 3));
  EXPECT_EQ(replaceCellAt(b, 1), (std::pair<int64_t, int>{2, 2}));
}

// Three records in which abc occurs in both cases and in both items, and in which one cell holds b
// twice. run() passes the count back through n.
struct ReplaceDoc : Doc {
  ReplaceDoc() : Doc({2, 4, 4}, {{"1", "abc", "x"}, {"2", "ABC", "abc"}, {"3", "q", "abcb"}}) {}
  ReplaceEnd run(const char* find, const char* rep, ReplaceOptions o, int64_t& n) {
    return replaceRun(p, QString::fromUtf8(find), QString::fromUtf8(rep), o, n);
  }
};

TEST(Replace, ContinuousRunOverAllItems) {
  ReplaceDoc d;
  d.p.store.curREC = 2;
  d.p.store.curItem = 0;
  ReplaceOptions o;
  o.allItems = true;
  // Continuous means without questions, so no answers are queued.
  o.continuous = true;
  int64_t n = 0;
  EXPECT_EQ(d.run("b", "Z", o, n), ReplaceEnd::Done);
  // Cells are counted, not hits: abcb holds two b's but adds one. Case is ignored by default, so
  // ABC counts too.
  EXPECT_EQ(n, 4);
  // The last two bytes of each 256-byte record are cut off to match what texts() returns.
  EXPECT_EQ(d.texts(), (std::vector<std::string>{d.record({"1", "aZc", "x"}).substr(0, 254),
                                                  d.record({"2", "AZC", "aZc"}).substr(0, 254),
                                                  d.record({"3", "q", "aZcZ"}).substr(0, 254)}));
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0], std::make_pair(QStringLiteral("置換終了しました｡4件ありました。作業終了します。CRｷｰをたたいてください。"),
                                          QStringLiteral("置換終了")));
  // A finished run returns to its starting cell. The ID item cannot be one, so item 0 has become
  // item 1.
  EXPECT_EQ(std::make_pair(d.p.store.curREC, d.p.store.curItem), (std::pair<int64_t, int>{2, 1}));
}

TEST(Replace, QuestionsOneByOne) {
  ReplaceDoc d;
  d.p.store.curREC = 1;
  d.p.store.curItem = 1;
  ReplaceOptions o;  // the current item, case ignored
  // 7 is No and 6 is Yes, used up in the order of the hits. Record 1 is declined and stays abc,
  // record 2 becomes xy, and record 3 holds q and raises no question.
  d.yncAnswers = {7, 6};
  int64_t n = 0;
  EXPECT_EQ(d.run("abc", "xy", o, n), ReplaceEnd::Done);
  ASSERT_EQ(d.dialogs->yncAsked.size(), 2u);
  EXPECT_EQ(d.dialogs->yncAsked[0], QStringLiteral("見つかりました!記録1。項目1 abc。置換しますか?"));
  EXPECT_EQ(d.dialogs->yncAsked[1], QStringLiteral("見つかりました!記録2。項目1 ABC。置換しますか?"));
  EXPECT_EQ(n, 1);  // No is not counted
  EXPECT_EQ(d.texts()[0], d.record({"1", "abc", "x"}).substr(0, 254));
  // The abc in item 2 of the same record stays, since only the current item was searched.
  EXPECT_EQ(d.texts()[1], d.record({"2", "xy", "abc"}).substr(0, 254));
  EXPECT_TRUE(d.messages.back().first.contains(QStringLiteral("｡1件")));
}

TEST(Replace, CancelStopsOnTheHit) {
  ReplaceDoc d;
  const std::string before = d.file();
  d.p.store.curREC = 1;
  d.p.store.curItem = 2;
  d.yncAnswers = {2};
  int64_t n = 0;
  EXPECT_EQ(d.run("abc", "Q", {}, n), ReplaceEnd::Cancelled);
  EXPECT_TRUE(d.messages.empty());
  // Item 2 of record 1 is x, so the first hit is in record 2. Cancel leaves the cursor there
  // instead of going back to the start, and no closing message is shown.
  EXPECT_EQ(std::make_pair(d.p.store.curREC, d.p.store.curItem), (std::pair<int64_t, int>{2, 2}));
  EXPECT_EQ(d.file(), before);
}

TEST(Replace, Refusals) {
  // Equality follows the case setting: abc to ABC is refused only when case is ignored. A search
  // text of nothing but blanks counts as empty, although a blank beside other characters is
  // searched for.
  struct Case {
    const char* find;
    const char* rep;
    bool caseSensitive, whole;
    const char* message;
  } cases[] = {
      {"abc", "ABC", false, false, "大小文字を区別しないなら、検索文字列と置換文字列が同じです"},
      {"abc", "abc", true, false, "検索文字列と置換文字列が同じです"},
      {"  ", "x", false, false, "検索文字列を入力してください"},
      {"a", "x\r\ny", false, false, "置換文字列に改行などの制御文字は使えません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new document for each case starts the messages and beeps from zero, so exactly one of each
    // can be expected.
    ReplaceDoc d;
    const std::string before = d.file();
    ReplaceOptions o;
    o.caseSensitive = c.caseSensitive;
    o.wholeCell = c.whole;
    o.continuous = true;
    o.allItems = true;
    int64_t n = 0;
    EXPECT_EQ(d.run(c.find, c.rep, o, n), ReplaceEnd::Refused);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].first, QString::fromUtf8(c.message));
    EXPECT_EQ(d.beeps, 1);
    EXPECT_EQ(d.file(), before);
  }
}

TEST(Replace, UnchangedCellsAreNeitherAskedNorCounted) {
  ReplaceDoc d;
  d.p.store.curREC = 1;
  d.p.store.curItem = 1;
  ReplaceOptions o;
  o.wholeCell = true;
  // A hit now needs the cell's whole text to equal the search text. With case respected, only item
  // 1 of record 2 does, hence one question and one answer.
  o.equals = true;
  // Whole-cell: the cell "abc" stays "abc " for the replacement "abc " in
  // another case setting; only ABC changes.
  o.caseSensitive = true;
  d.yncAnswers = {6};
  int64_t n = 0;
  EXPECT_EQ(d.run("ABC", "abc", o, n), ReplaceEnd::Done);
  EXPECT_EQ(d.dialogs->yncAsked.size(), 1u);
  EXPECT_EQ(n, 1);
}

TEST(Replace, FileWithoutRecordsWritesNothing) {
  Doc d({2, 4}, {});
  const std::string before = d.file();
  ReplaceOptions o;
  o.continuous = true;
  int64_t n = 0;
  // Having nothing to search is no refusal: the run ends as Done with a count of zero.
  EXPECT_EQ(replaceRun(d.p, QStringLiteral("a"), QStringLiteral("b"), o, n), ReplaceEnd::Done);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(d.file(), before);
}

}  // namespace
}  // namespace vok::test
