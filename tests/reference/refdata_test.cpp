// Reference files without their windows: cells of files of other record
// lengths, where a new window opens, the steps and the layout switch, the
// scroll rule, the search, carrying cells over, adding and closing.
#include "TestSupport.h"
#include "RefFixture.h"

#include "editing/ClipFile.h"
#include "platform/Beep.h"
#include "platform/EventPump.h"
#include "speech/ProgressPort.h"

using namespace vok;
using namespace vok::test;

namespace {

TEST(RefCells, EachFileCountsAndCutsByItsOwnLayout) {
  // The document of class 2 (512 bytes a record) beside files of class 1
  // and class 3.
  RefDoc d({4, 300});
  ASSERT_EQ(d.p.store.recLen, 512);
  RefFile& small = d.addRef("small.txt", {4, 6}, {{"1", "one"}, {"2", "two"}, {"3", "three"}});
  // Bytes after the last item (here written into the blank filling) are
  // no part of its cell.
  const QString bigPath = d.path("big.txt");
  const ItemLayout L = makeLayout({4, 600});
  writeDataFile(bigPath, L, recordText(L, std::string("7   ") + std::string(596, 'a') + "bbbbXYZ"));
  ++d.p.refs.refCount;
  ASSERT_EQ(refFileacs(d.p, bigPath), RefResult::Added);
  RefFile& big = *d.p.refs.slot[2];

  EXPECT_EQ(small.recLen, 256);
  EXPECT_EQ(refRecordCount(small), 3);
  EXPECT_EQ(refCell(small, 3, 1), u("three"));
  EXPECT_EQ(big.recLen, 768);
  EXPECT_EQ(refRecordCount(big), 1);
  EXPECT_EQ(refCell(big, 1, 0), u("7"));
  EXPECT_EQ(refCell(big, 1, 1), QString(596, u'a') + u("bbbb"));
}

struct FirstCase {
  int dispMode;
  const char* search;
  int64_t recNo;
  int row, col;
};

TEST(RefFilling, OpensOnTheFirstRecordAndItemHoldingTheText) {
  const FirstCase cases[] = {
      {0, "key", 2, 2, 5},   // rows: record 2, item 4
      {1, "key", 2, 4, 2},   // card: record 2, item 4 as row 4
      {0, "zzz", 1, 1, 1},   // no match
      {1, "", 1, 0, 2},      // a blank text
      {0, "ey", 2, 2, 5},    // part of a cell
  };
  RefDoc d;
  RefFile& f = d.addRef("ref.txt", {4, 6, 6, 6, 6, 6},
                        {{"1", "a", "b", "c", "d", "e"}, {"2", "a", "b", "c", "key", "e"}, {"3", "key"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    RefView v;
    v.file = &f;
    v.fillFirst(c.dispMode, u(c.search));
    EXPECT_EQ(v.recNo, c.recNo);
    EXPECT_EQ(v.row, c.row);
    EXPECT_EQ(v.col, c.col);
  }
  RefView v;
  v.file = &f;
  v.fillFirst(0, u("key"));
  EXPECT_EQ(v.rows(), 4);
  EXPECT_EQ(v.cols(), 7);
  EXPECT_EQ(v.text(0, 5), u("item4"));
  EXPECT_EQ(v.text(2, 0), u(" 2"));
  EXPECT_EQ(v.text(2, 5), u("key"));
  v.fillFirst(2, u("key"));  // beside the grid view: several records
  EXPECT_FALSE(v.oneRec);
  EXPECT_EQ(v.col, 5);
}

TEST(RefFilling, AFileWithoutRecordsShowsOneBlankRow) {
  RefDoc d;
  RefFile& f = d.addRef("empty.txt", {4, 6}, {});
  RefView v;
  v.file = &f;
  v.fillFirst(0, u("x"));
  EXPECT_EQ(v.rows(), 2);
  EXPECT_EQ(v.text(1, 1), QString());
  v.stepForward();
  v.switchLayout();
  EXPECT_TRUE(v.oneRec);
  EXPECT_EQ(v.rows(), 2);
  EXPECT_EQ(v.text(1, 2), QString());
}

TEST(RefSteps, StepAndSwitchKeepRecordAndItem) {
  RefDoc d;
  std::vector<std::vector<std::string>> recs;
  for (int r = 1; r <= 12; ++r) recs.push_back({std::to_string(r), "a", "b", "c", "d", "e", "f", "g" + std::to_string(r)});
  RefFile& f = d.addRef("ref.txt", {4, 4, 4, 4, 4, 4, 4, 6}, recs);
  RefView v;
  v.file = &f;
  v.fillFirst(1, QString());
  // One record on item 7 of record 10: the next record keeps item 7, the
  // switch then stands on row 11, column 8.
  v.recNo = 10;
  v.setCurrent(7, 2);
  v.stepForward();
  EXPECT_EQ(v.recNo, 11);
  EXPECT_EQ(v.text(7, 2), u("g11"));
  v.switchLayout();
  EXPECT_FALSE(v.oneRec);
  EXPECT_EQ(v.row, 11);
  EXPECT_EQ(v.col, 8);
  EXPECT_TRUE(v.wideColumns);
  // Row 4, column 6 and back.
  v.setCurrent(4, 6);
  EXPECT_EQ(v.recNo, 4);
  v.switchLayout();
  EXPECT_TRUE(v.oneRec);
  EXPECT_EQ(v.recNo, 4);
  EXPECT_EQ(v.row, 5);
  v.switchLayout();
  EXPECT_EQ(v.row, 4);
  EXPECT_EQ(v.col, 6);
  // The steps stop at the ends, in both layouts.
  v.setCurrent(1, 3);
  v.stepBack();
  EXPECT_EQ(v.row, 1);
  v.setCurrent(12, 3);
  v.stepForward();
  EXPECT_EQ(v.row, 12);
  v.switchLayout();
  v.stepForward();
  EXPECT_EQ(v.recNo, 12);
  v.recNo = 1;
  v.stepBack();
  EXPECT_EQ(v.recNo, 1);
}

TEST(RefScroll, TopRowKeepsTheCurrentRowInView) {
  struct Case {
    int current, top;
  } cases[] = {{30, 25}, {98, 83}, {10, 1}, {1, 1}, {22, 17}, {24, 19}, {101, 83}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    const int top = refTopRow(c.current, 101, 19, true);
    EXPECT_EQ(top, c.top);
    EXPECT_LE(top, c.current);
    EXPECT_LE(c.current, top + 18);
  }
  // A view of three rows still shows the current row.
  EXPECT_EQ(refTopRow(8, 101, 3, true), 6);
  // One record: the first body row is row 0.
  EXPECT_EQ(refTopRow(2, 10, 19, false), 0);
}

TEST(RefSearchTest, FoldsCaseAndWidthAndKeepsTheRangeOrder) {
  RefDoc d;
  std::vector<std::vector<std::string>> recs;
  for (int r = 1; r <= 10; ++r) recs.push_back({std::to_string(r), "x", "y", ""});
  recs[0][2] = sj("ＡＢＣ");
  recs[1][1] = " 12 ";
  recs[4][3] = "hit";
  recs[8][3] = "hit";
  RefFile& f = d.addRef("ref.txt", {4, 6, 6, 6}, recs);

  auto hit = refSearch(f, u("ab"), RefMatch::Contains, RefRange::All, 1);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rec, 1);
  EXPECT_EQ(hit->item, 2);
  for (const char* t : {"12", " １２ "}) {
    hit = refSearch(f, u(t), RefMatch::Equals, RefRange::All, 1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rec, 2);
    EXPECT_EQ(hit->item, 1);
  }
  EXPECT_FALSE(refSearch(f, u("2"), RefMatch::Equals, RefRange::Forward, 3));
  // From record 5 on: record 5 itself, then from the next record 9.
  hit = refSearch(f, u("HIT"), RefMatch::Contains, RefRange::Forward, 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rec, 5);
  hit = refSearch(f, u("hit"), RefMatch::Contains, RefRange::Forward, 6);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rec, 9);
  // Backwards from 5 without a hit.
  EXPECT_FALSE(refSearch(f, u("none"), RefMatch::Contains, RefRange::Backward, 5));
  EXPECT_EQ(refNotFoundText(RefRange::Backward, 5, 10), u("記録 5～ 1間に見つかりませんでした"));
  EXPECT_EQ(refNotFoundTitle(RefRange::Backward), u("前方検索結果確認"));
  EXPECT_EQ(refNotFoundText(RefRange::Forward, 5, 10), u("記録 5～ 10間に見つかりませんでした"));
}

TEST(RefStart, FindsTextsThatTheCodePageHoldsTwice) {
  RefDoc d;
  // The second form of a character the code page holds twice (NEC row 13):
  // the record bytes differ from the bytes the search text encodes to.
  std::string twin = "\x87\x90";  // ≒ in its NEC form
  RefFile& f = d.addRef("ref.txt", {4, 6}, {{"1", "a"}, {"2", twin}});
  EXPECT_EQ(refStartRecord(f, sjisToText(twin)), 2);
}

TEST(RefCarry, ACellIsCutAtACharacterBoundary) {
  RefDoc d;
  d.p.store.curItem = 1;  // 6 bytes wide
  EXPECT_EQ(refCarryText(d.p, u(" あいうえおかき ")), u("あいう"));
  d.p.store.layout.itemWidth[1] = 5;
  EXPECT_EQ(refCarryText(d.p, u("あいうえおかき")), u("あい"));
  EXPECT_EQ(refCarryText(d.p, u("ab")), u("ab"));
}

TEST(RefCarry, ABlockBecomesTheClipFileInAscendingOrder) {
  RefDoc d;
  std::vector<std::vector<std::string>> recs;
  for (int r = 1; r <= 6; ++r) {
    const std::string s = std::to_string(r);
    recs.push_back({s, "a" + s, "b" + s, "c" + s, "d" + s});
  }
  RefFile& f = d.addRef("ref.txt", {4, 4, 4, 4, 4}, recs);
  RefView v;
  v.file = &f;
  v.fillFirst(0, QString());
  // Selected from the bottom right to the top left.
  ASSERT_TRUE(writeRefClip(d.p, v, 5, 4, 3, 2));
  EXPECT_EQ(readBytes(clipFilePath(d.p)),
            " 3 \r\n 3 \r\n 4 \r\n 5 \r\n 3 \r\n 2 \r\n 3 \r\n 4 \r\n"
            "\"a3\"\r\n\"b3\"\r\n\"c3\"\r\n\"a4\"\r\n\"b4\"\r\n\"c4\"\r\n\"a5\"\r\n\"b5\"\r\n\"c5\"\r\n");
  EXPECT_EQ(d.progress->shown, std::vector<QString>{u("ｸﾘｯﾌﾟﾌｧｲﾙ作成中")});
  EXPECT_EQ(d.progress->closed, 1);
  // The stop leaves the rows done.
  d.events->step = [&] {
    if (d.progress->lines.size() >= 1) d.p.msgVar[0] = 1;
  };
  EXPECT_FALSE(writeRefClip(d.p, v, 1, 1, 4, 1));
  EXPECT_EQ(readBytes(clipFilePath(d.p)).substr(0, 5), " 4 \r\n");
}

TEST(RefAddClose, TenAtMostAndTheLaterFilesMoveUp) {
  RefDoc d;
  std::deque<QString> paths;
  for (int k = 1; k <= 11; ++k)
    paths.push_back(d.writeRef(QStringLiteral("r%1.txt").arg(k), {4, 6}, {{std::to_string(k), "f" + std::to_string(k)}}));
  d.chooserPicks(paths);
  for (int k = 1; k <= 10; ++k) ASSERT_EQ(addRefFile(d.p), RefAdd::Added);
  EXPECT_EQ(d.p.opMode, QString());
  EXPECT_EQ(addRefFile(d.p), RefAdd::Limit);
  EXPECT_EQ(d.p.refs.refCount, 10);
  ASSERT_FALSE(d.messages.empty());
  EXPECT_EQ(d.messages.back().second, u("参照ファイルはもう開けません"));
  EXPECT_EQ(d.windows->choosers.size(), 10u);

  // Closing file 2 moves 3..10 up; the next add becomes number 10.
  closeRefFile(d.p, 2);
  EXPECT_EQ(d.p.refs.refCount, 9);
  EXPECT_EQ(d.p.refs.slot[2]->name, paths[2]);
  EXPECT_EQ(refCell(*d.p.refs.slot[2], 1, 1), u("f3"));
  EXPECT_FALSE(d.p.refs.slot[10]);
  ASSERT_EQ(addRefFile(d.p), RefAdd::Added);
  EXPECT_EQ(d.p.refs.slot[10]->name, paths[10]);

  clearRefFiles(d.p);
  EXPECT_EQ(d.p.refs.refCount, 0);
  EXPECT_FALSE(d.p.refs.slot[1]);
}

TEST(RefAddClose, ACancelledChooserAddsNothing) {
  RefDoc d;
  d.chooserPicks({QString()});
  EXPECT_EQ(addRefFile(d.p), RefAdd::Cancelled);
  EXPECT_EQ(d.beeps, 1);
  EXPECT_EQ(d.p.refs.refCount, 0);
  EXPECT_EQ(d.p.refs.refStatus, QString());
  // The open document itself is refused by the chooser's routine: the
  // chooser cancelled afterwards adds nothing either.
  d.chooserPicks({d.data});
  EXPECT_EQ(addRefFile(d.p), RefAdd::Cancelled);
  EXPECT_EQ(d.p.refs.refCount, 0);
}

TEST(RefAddClose, FilesAreKeptByNumberNotByName) {
  RefDoc d;
  const QString a = d.writeRef("a.txt", {4, 6}, {{"1", "A"}});
  const QString odd = d.writeRef("x.y.dat", {4, 6}, {{"1", "ODD"}});
  d.chooserPicks({a, a, odd});
  for (int k = 0; k < 3; ++k) ASSERT_EQ(addRefFile(d.p), RefAdd::Added);
  closeRefFile(d.p, 2);  // the second copy of a.txt
  ASSERT_EQ(d.p.refs.refCount, 2);
  EXPECT_EQ(d.p.refs.slot[1]->name, a);
  EXPECT_EQ(refCell(*d.p.refs.slot[2], 1, 1), u("ODD"));
}

}  // namespace
