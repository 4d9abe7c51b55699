// The record store core: layout files, records by number, the record window
// and items by byte position.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/Cursor.h"
#include "store/RecordOps.h"
#include "store/Restructure.h"
#include "store/Sort.h"
#include "store/Widths.h"
#include "platform/Beep.h"

using namespace vok;
using vok::test::readBytes;
using vok::test::sj;
using vok::test::makeLayout;
using vok::test::writeBytes;

namespace {

// Writes a data file of records (each text padded to recLen - 2, CR LF) and
// its layout file, and opens it as the current document.
struct OpenDoc : test::TestProgram {
  // The path of the data file, so that a test can compare the bytes on disk with what the window
  // holds.
  QString data;
  OpenDoc(std::vector<int> widths, std::vector<std::string> records, std::vector<const char*> marks = {}) {
    data = path(QStringLiteral("data.txt"));
    ItemLayout L = makeLayout(widths, marks);
    std::string bytes;
    for (const auto& r : records) bytes += test::recordText(L, r);
    test::writeDataFile(data, L, bytes);
    test::openDoc(p, data);
  }
};

}  // namespace

TEST(LayoutFile, WritesTheExactFormatAndReadsItBack) {
  test::TestProgram t;
  QString data = t.path("住所録.txt");
  ItemLayout L = makeLayout({6, 20, 4}, {"R", "L", "L"});
  L.itemName[1] = QStringLiteral("氏名");
  t.p.store.layout = L;
  t.p.store.layout.memo = QStringLiteral("友人,知人");
  ASSERT_TRUE(writeKfile(t.p, data));
  std::string expected = sj(
      "100  ' 0,友人、知人,, 2\r\n"
      "1000 'item0,R\r\n1001 '氏名,L\r\n1002 'item2,L\r\n"
      "2000 ' 6\r\n2001 ' 20\r\n2002 ' 4\r\n");
  EXPECT_EQ(readBytes(t.path("K住所録.txt")), expected);

  // A second program reads the file, so the values can only come from the bytes on disk and not
  // from the layout set above.
  test::TestProgram u;
  ASSERT_TRUE(readKfile(u.p, data));
  const RecordStore& s = u.p.store;
  EXPECT_EQ(s.layout.itemCount, 2);
  EXPECT_EQ(s.layout.itemName[1], QStringLiteral("氏名"));
  EXPECT_EQ(s.layout.itemLR[0], "R");
  EXPECT_EQ(s.layout.itemWidth[1], 20);
  EXPECT_EQ(s.itemWidth0[2], 4);
  EXPECT_EQ(s.layout.memo, QStringLiteral("友人、知人"));
  EXPECT_EQ(s.recLen, 256);
  // Written again, the file is byte for byte the same.
  ASSERT_TRUE(writeKfile(u.p, data));
  EXPECT_EQ(readBytes(t.path("K住所録.txt")), expected);
}

TEST(LayoutFile, RecordClassAtItsEdges) {
  struct Case { std::vector<int> widths; int recLen; };
  // The record length is the sum of the widths plus 2 for CR LF, rounded up to a multiple of 256.
  // 6 + 248 + 2 is exactly 256; 6 + 250 + 2 is 258 and takes 512; 6 + 600 + 2 is 608 and takes
  // 768. The last case, 2558 + 2, fills the longest record, 2560.
  for (const Case& c : std::vector<Case>{{{6, 248}, 256}, {{6, 250}, 512}, {{6, 600}, 768},
                                         {{1000, 1000, 558}, 2560}}) {
    test::TestProgram t;
    ItemLayout L = makeLayout(c.widths);
    writeLayoutTo(kFileName(t.path("d")), "", L, L.itemCount);
    EXPECT_TRUE(readKfile(t.p, t.path("d"))) << c.recLen;
    EXPECT_EQ(t.p.store.recLen, c.recLen);
  }
  test::TestProgram t;
  // One byte more than the longest record: 2559 + 2 is 2561. The layout can still be written, but
  // reading it fails with a message of its own, whose title differs from the one for a malformed
  // file.
  ItemLayout L = makeLayout({1000, 1000, 559});
  writeLayoutTo(kFileName(t.path("d")), "", L, L.itemCount);
  EXPECT_FALSE(readKfile(t.p, t.path("d")));
  ASSERT_EQ(t.messages.size(), 1u);
  EXPECT_EQ(t.messages[0].second, QStringLiteral("ﾌｧｲﾙ長エラー"));
}

TEST(LayoutFile, RefusesWhatIsNotALayoutFile) {
  const std::string good2 = "1000 'a,L\r\n1001 'b,L\r\n2000 ' 4\r\n2001 ' 4\r\n";
  struct Case {
    const char* why;
    std::string bytes;
    off_t length = 0;  // made this long, sparse: nothing of it on the disk
  };
  std::vector<Case> cases = {
      {"tag 99", "99  ' 0,,, 1\r\n" + good2},
      {"apostrophe at 5", "100 ' 0,,, 1\r\n" + good2},
      {"item count 2559", "100  ' 0,,, 2559\r\n" + good2},
      {"negative count", "100  ' 0,,,-1\r\n" + good2},
      {"count above the lines", "100  ' 0,,, 2\r\n" + good2},
      {"count below the lines", "100  ' 0,,, 0\r\n" + good2},
      {"negative width", "100  ' 0,,, 1\r\n1000 'a,L\r\n1001 'b,L\r\n2000 '-4\r\n2001 ' 4\r\n"},
      {"comma in the memo", "100  ' 0,a,b,, 1\r\n" + good2},
      {"file ends early", "100  ' 0,,, 1\r\n1000 'a,L\r\n"},
      {"empty", ""},
      {"64 GiB, more than any whole-file read takes", good2, off_t{64} << 30},
  };
  for (const Case& c : cases) {
    // Each case has a fresh program, so the count of one message below belongs to this refusal
    // alone.
    test::TestProgram t;
    writeBytes(t.path("Kd"), c.bytes);
    if (c.length) ASSERT_EQ(::truncate(t.path("Kd").toLocal8Bit().constData(), c.length), 0);
    EXPECT_FALSE(readKfile(t.p, t.path("d"))) << c.why;
    ASSERT_EQ(t.messages.size(), 1u) << c.why;
    EXPECT_EQ(t.messages[0].second, QStringLiteral("項目ﾌｧｲﾙ読込エラー")) << c.why;
  }
  test::TestProgram t;
  writeBytes(t.path("Kd"), "100  ' 0,,, 1\r\n" + good2);
  EXPECT_TRUE(readKfile(t.p, t.path("d")));
}

TEST(LayoutFile, FailedReadLeavesTheOpenDocumentAlone) {
  OpenDoc d({4, 6}, {"0001abcdef"});
  writeBytes(d.path("Kbad"), "garbage\r\n");
  // A failed read must leave the layout in place and file1 open. If the new values were stored
  // while the file was still being checked, the open records would be cut up by the wrong widths.
  EXPECT_FALSE(readKfile(d.p, d.path("bad")));
  EXPECT_EQ(d.p.store.layout.itemCount, 1);
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 6);
  EXPECT_TRUE(d.p.store.file1.isOpen());
  EXPECT_EQ(getItemR(d.p, 1, 1), "abcdef");
  EXPECT_FALSE(readKfileOther(d.p, d.path("bad")));
  EXPECT_TRUE(d.p.store.file1.isOpen());
}

TEST(LayoutFile, FindsLowerCasePrefixAndWritesUpperCase) {
  test::TestProgram t;
  ItemLayout L = makeLayout({3, 3});
  // The layout file gets the lower-case prefix here by its full path, past kFileName. Reading has
  // to find it, and writing has to leave only the upper-case one, or a data file would have two
  // layouts that disagree. The last check needs a file system that tells k from K.
  writeLayoutTo(t.path("kdata"), "old", L, 1);
  ASSERT_TRUE(readKfile(t.p, t.path("data")));
  EXPECT_EQ(t.p.store.layout.memo, "old");
  t.p.store.layout.memo = "new";
  ASSERT_TRUE(writeKfile(t.p, t.path("data")));
  EXPECT_TRUE(QFile::exists(t.path("Kdata")));
  EXPECT_FALSE(QFile::exists(t.path("kdata")));
}

TEST(LayoutFile, OtherFileLayoutLimits) {
  OpenDoc d({4, 6}, {});
  // A width of 300 plus CR LF needs a 512-byte record, but the open document has 256-byte records,
  // so this layout is refused for the other file.
  ItemLayout big = makeLayout({300});
  writeLayoutTo(d.path("Kbig"), "", big, 0);
  EXPECT_FALSE(readKfileOther(d.p, d.path("big")));
  EXPECT_EQ(d.messages.back().first, QStringLiteral(" 256文字ﾌｧｲﾙでありません."));

  ItemLayout ok = makeLayout({2, 3, 4});
  writeLayoutTo(d.path("Kok"), "", ok, 2);
  EXPECT_TRUE(readKfileOther(d.p, d.path("ok")));
  // Item starts count from 1: with widths 2, 3 and 4 they are 1, 1 + 2 = 3 and 3 + 3 = 6. The
  // layout of the other file goes to oth, apart from the current one.
  EXPECT_EQ(d.p.store.oth.itemStart[2], 6);
  EXPECT_EQ(d.p.store.layout.itemCount, 1);  // the current layout is untouched
}

TEST(FileNames, BaseNameAndSplit) {
  // The folder goes, and everything from the first dot on, not just the last extension:
  // test.2024.txt gives test.
  EXPECT_EQ(baseName("/data/test.2024.txt"), "test");
  EXPECT_EQ(baseName("plain"), "plain");
  test::TestProgram t;
  QString name = "  /a/b.txt ";
  // The name is trimmed in place, and the same trimmed text becomes dataPath. A path without a
  // drive leaves dataDrive empty.
  splitDrivePath(t.p, name);
  EXPECT_EQ(name, "/a/b.txt");
  EXPECT_EQ(t.p.store.dataPath, "/a/b.txt");
  EXPECT_EQ(t.p.store.dataDrive, "");
}

TEST(DataFile, CountsWholeRecordsAndSkipsAnUntouchedNewRecord) {
  OpenDoc d({4, 6}, {"0001", "0002"});
  // A partial tail is not a record.
  QFile f(d.data);
  f.open(QIODevice::Append);
  f.write("xyz");
  f.close();
  EXPECT_EQ(d.p.store.recordCount(), 2);
  std::string before = readBytes(d.data);

  // Record 3 is one past the two whole records, the place of a new record. It shows as blanks, and
  // saving it untouched must not write, or just visiting the end would lengthen the file.
  d.p.store.curREC = 3;
  loadWIN(d.p, 3);
  EXPECT_EQ(d.p.store.curRow().substr(0, 10), std::string(10, ' '));
  saveREC(d.p);
  EXPECT_EQ(readBytes(d.data), before);

  // Installed only now, so the counter starts after the save that wrote nothing. The reference
  // stays bound to the window's own counter, which is read again after the save below.
  const int& titles = test::install(d.p.mainWindow, std::make_unique<test::RecordingMainWindow>(d.p))->titles;
  storeItemBytes(d.p, d.p.store.curRow(), 1, "new");
  saveREC(d.p);
  // The new record takes the tail's place and the tail moves behind it.
  std::string after = readBytes(d.data);
  ASSERT_EQ(after.size(), 3u * 256 + 3);
  // Item 0 was never stored and stays four blanks; new is filled up to the six bytes of item 1.
  EXPECT_EQ(after.substr(2 * 256, 10), "    new   ");
  EXPECT_EQ(after.substr(3 * 256 - 2), "\r\nxyz");
  EXPECT_EQ(d.p.store.recordCount(), 3);
  EXPECT_EQ(titles, 1);
}

// Bytes at the end that are no whole record: told when the file is opened,
// never counted, and kept at the end by every operation that writes the
// file.
TEST(DataFile, APartialTailIsToldAtOpeningAndKeptByEveryRewrite) {
  struct Case {
    const char* label;
    std::function<void(Program&)> op;
    // Whole records expected after the operation, which starts from three.
    size_t records;
  } cases[] = {
      {"insert", [](Program& p) { int64_t n = 1; insRECs(p, n); }, 4},
      {"delete", [](Program& p) { int64_t a = 1, b = 1; killRECs(p, a, b); }, 2},
      {"move", [](Program& p) { int64_t a = 1, b = 1; moveRECs(p, a, b, 3); }, 3},
      {"sort", [](Program& p) { int64_t a = 1, b = 3; int k = 0, o = 0; qSort(p, a, b, k, o); }, 3},
      {"item delete", [](Program& p) { int a = 1, b = 1; killItems(p, a, b); }, 3},
      {"item insert", [](Program& p) { int a = 1, b = 1; insItems(p, a, b); }, 3},
      {"automatic widths", [](Program& p) { int a = 0, b = 1; autoWidth(p, a, b, 2); }, 3},
      {"new record", [](Program& p) {
         p.store.curREC = 4;
         loadWIN(p, 4);
         storeItemBytes(p, p.store.curRow(), 0, "0004");
         saveREC(p);
       }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OpenDoc d({4, 6}, {"0001", "0002", "0003"});
    // OpenDoc has already opened the file without a tail. The three bytes are added behind its
    // back, so the file must be opened again for the notice, and the messages are cleared first to
    // count that notice alone.
    writeBytes(d.data, readBytes(d.data) + "xyz");
    d.messages.clear();
    test::openDoc(d.p, d.data);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].second, QStringLiteral("ﾌｧｲﾙ長の注意"));
    EXPECT_EQ(d.messages[0].first, QStringLiteral("このﾌｧｲﾙの長さは記録長 256の倍数ではありません。末尾の 3ﾊﾞｲﾄは記録として数えませんが、消さずにﾌｧｲﾙの末尾に残します。"));
    EXPECT_EQ(d.p.store.recordCount(), 3);
    c.op(d.p);
    const std::string after = readBytes(d.data);
    // recLen is read after the operation, not before, because the item and width operations change
    // the widths it is worked out from.
    EXPECT_EQ(after.size(), c.records * static_cast<size_t>(d.p.store.recLen) + 3);
    EXPECT_EQ(after.substr(after.size() - 3), "xyz");
    EXPECT_EQ(d.p.store.recordCount(), static_cast<int64_t>(c.records));
  }
}

TEST(DataFile, ReadOnlyFileWarnsOnceAndKeepsTheChangeInTheWindow) {
  OpenDoc d({4, 6}, {"0001"});
  ::chmod(d.data.toLocal8Bit().constData(), 0444);
  std::string before = readBytes(d.data);
  d.p.store.curItem = 1;
  setItemFromEdit(d.p, "abc");
  // Saved twice on purpose: the first save tells the user and sets readOnlyShown, the second stays
  // silent, which gives the single message checked below.
  saveREC(d.p);
  saveREC(d.p);
  EXPECT_EQ(readBytes(d.data), before);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].second, QStringLiteral("書き込み禁止の注意"));
  EXPECT_TRUE(d.p.readOnlyShown);
  // The edit is still in the current row though nothing reached the disk.
  EXPECT_EQ(getItemC(d.p, 1), "abc   ");
  ::chmod(d.data.toLocal8Bit().constData(), 0644);
}

TEST(DataFile, BytesThatDoNotDecodeSurviveAReadAndWrite) {
  std::string odd = "\x82\xff\x80\x00\xfd" + sj("漢") + "\x85";
  OpenDoc d({4, 10}, {"0001" + odd});
  std::string before = readBytes(d.data);
  // Nothing was edited, so the file must come out identical. The row has to be kept as bytes: a
  // way through text and back would replace what does not decode.
  saveREC(d.p);
  EXPECT_EQ(readBytes(d.data), before);
  // Storing another item leaves those bytes exactly as they were.
  storeItemBytes(d.p, d.p.store.curRow(), 0, "9");
  saveREC(d.p);
  std::string after = readBytes(d.data);
  EXPECT_EQ(after.substr(0, 4), "9   ");
  EXPECT_EQ(after.substr(4, odd.size()), odd);
}

TEST(DataFile, WindowPlacementAndRowsPastTheEnd) {
  std::vector<std::string> recs;
  for (int i = 1; i <= 30; ++i) recs.push_back(QString::number(i).rightJustified(4, '0').toStdString());
  OpenDoc d({4, 6}, recs);
  struct Case { int64_t n; int64_t top; };
  // The window starts nine records before the one asked for, 15 - 9 = 6, but not before record 1,
  // so 3, 1 and 0 all give 1.
  for (Case c : {Case{15, 6}, Case{3, 1}, Case{1, 1}, Case{0, 1}}) {
    loadWIN(d.p, c.n);
    EXPECT_EQ(d.p.store.winTop, c.top) << c.n;
  }
  d.p.store.winSize = 1000;  // never more rows than the window has
  loadWIN(d.p, 25);
  EXPECT_EQ(d.p.store.winSize, 300);
  d.p.store.winSize = 20;
  d.p.store.curREC = 31;
  // With 30 records, 31 is the new record and its row is blank. The window starts at 31 - 9 = 22,
  // so row 20 would be record 41, beyond even the new record, and is filled with slashes.
  loadWIN(d.p, 31);
  EXPECT_EQ(d.p.store.curRow().substr(0, 4), "    ");
  EXPECT_EQ(d.p.store.recBuf(20).substr(0, 4), "////");
  EXPECT_EQ(d.p.store.recBuf(1).substr(0, 4), "0022");
  // The cursor is put on the top row's record before scrolling. One step up brings in record 21 as
  // row 1 and moves the old row 1 down to row 2.
  d.p.store.curREC = 22;
  scrollWINup(d.p);
  EXPECT_EQ(d.p.store.winTop, 21);
  EXPECT_EQ(d.p.store.recBuf(1).substr(0, 4), "0021");
  EXPECT_EQ(d.p.store.recBuf(2).substr(0, 4), "0022");
}

TEST(DataFile, EmptyFileOpensWithABlankFirstRecord) {
  OpenDoc d({4, 6}, {});
  EXPECT_EQ(d.p.store.recordCount(), 0);
  EXPECT_EQ(d.p.store.recBuf(1).substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(d.p.store.recBuf(2).substr(0, 4), "////");
}

TEST(Items, FitsAndJustifies) {
  struct Case { const char* how; const char* text; int width; const char* mark; const char* stored; };
  // Widths are in bytes and a double-byte character takes two, so a character that fits only by
  // half is dropped and a blank fills the gap, on the right for L and on the left for R. Text that
  // is too long loses its end in setItem, whatever the mark. In an edit, an R item keeps its end
  // instead: abcdefgh in 5 gives defgh, and aあいう in 3 gives a blank and う.
  std::vector<Case> cases = {
      {"setItem", "あいう", 5, "L", "あい "},
      {"setItem", "あいう", 5, "R", " あい"},
      {"setItem", "abc", 6, "R", "   abc"},
      {"edit", "abcdefgh", 5, "R", "defgh"},
      {"edit", "abcdefgh", 5, "L", "abcde"},
      {"edit", "aあいう", 4, "L", "aあ "},
      {"edit", "aあいう", 4, "R", "いう"},
      {"edit", "aあいう", 3, "R", " う"},
      {"edit", "", 3, "L", "   "},
  };
  for (const Case& c : cases) {
    // The items on both sides hold known text, so a store that runs over its width by even one
    // byte shows up in a neighbour.
    OpenDoc d({4, c.width, 4}, {"0001" + std::string(static_cast<size_t>(c.width), 'x') + "zzzz"}, {"L", c.mark, "L"});
    if (std::string(c.how) == "setItem") {
      // Row 0 is a work row beside the window's rows, which start at 1. setItem writes to it and
      // getItem1 reads from it, so it needs a copy of the record first for item 2 to hold its
      // text.
      d.p.store.recBuf(0) = d.p.store.recBuf(1);
      setItem(d.p, QString::fromUtf8(c.text), 1);
      EXPECT_EQ(getItem1(d.p, 1), QString::fromUtf8(c.stored)) << c.text << c.mark;
      EXPECT_EQ(getItem1(d.p, 2), "zzzz");
    } else {
      d.p.store.curItem = 1;
      setItemFromEdit(d.p, QString::fromUtf8(c.text));
      EXPECT_EQ(getItemC(d.p, 1), QString::fromUtf8(c.stored)) << c.text << c.mark;
      EXPECT_EQ(getItemC(d.p, 2), "zzzz");
      EXPECT_EQ(getItemC(d.p, 0), "0001");
    }
  }
}

TEST(Items, StoringTheLastItemBlanksTheSpareBytes) {
  // The items take 8 bytes, and SPARE lies behind them in the part of the record that belongs to
  // no item.
  OpenDoc d({4, 4}, {"0001abcdSPARE"});
  d.p.store.curItem = 1;
  setItemFromEdit(d.p, "x");
  EXPECT_EQ(d.p.store.curRow().substr(0, 13), "0001x        ");
}

TEST(Items, ShiftsItemsLeftAndRight) {
  {
    OpenDoc d({2, 4, 4}, {"01ABCDefgh"}, {"L", "L", "R"});
    // Item 0 is dropped and each later value moves one item to the left, refitted to its new
    // place: ABCD is cut to the 2 bytes of item 0, efgh fills item 1, and item 2 becomes blank.
    realignItems(d.p, 0);
    EXPECT_EQ(d.p.store.curRow().substr(0, 10), "ABefgh    ");
  }
  {
    OpenDoc d({2, 4, 4}, {"01ABCDefgh"});
    // There is nothing to the right of the last item to move in, so it is only blanked.
    realignItems(d.p, 2);
    EXPECT_EQ(d.p.store.curRow().substr(0, 10), "01ABCD    ");
  }
  {
    OpenDoc d({6, 4, 4}, {"000001ABCDefgh"});
    // The widths stay as they are, so efgh no longer fits inside the three items. It is kept in
    // the spare bytes 15 to 18 behind them and not lost.
    insBlankItem(d.p, 1);
    EXPECT_EQ(d.p.store.curRow().substr(0, 18), "000001    ABCDefgh");
  }
}

TEST(DataFile, ReadsSeeEveryWriteMadeThroughTheFile) {
  OpenDoc d({4, 6}, {"0001", "0002", "0003"});
  Bytes r;
  // Reading record 2 before it is written matters: bytes fetched early must not be returned again
  // after the write.
  ASSERT_TRUE(getREC(d.p, d.p.store.file1, 2, r));
  EXPECT_EQ(r.substr(0, 4), "0002");
  ASSERT_TRUE(putREC(d.p, 2, "XXXX"));
  ASSERT_TRUE(getREC(d.p, d.p.store.file1, 2, r));
  EXPECT_EQ(r.substr(0, 4), "XXXX");
  // A record written past the end is read back, and a read past it fails
  // over to blanks rather than stale bytes.
  ASSERT_TRUE(putREC(d.p, 4, "0004"));
  EXPECT_EQ(getREC(d.p, 4).substr(0, 4), "0004");
  EXPECT_EQ(getREC(d.p, 5).substr(0, 4), "    ");
}

TEST(DataFile, APreviewedWidthChangeKeepsTheCursorInItsRecord) {
  OpenDoc d({4, 6}, {"0001", "0002"});
  std::string before = readBytes(d.data);
  d.p.store.widthChangePending = true;
  // The beep count is kept outside the document, so beeps of earlier tests have to be cleared.
  resetBeepCount();
  d.p.store.curItem = 1;
  storeItemBytes(d.p, d.p.store.curRow(), 1, "abc");
  nextItem(d.p);  // would wrap to record 2
  // Both moves are refused with a beep each while the width change is pending, and the save below
  // writes nothing. Otherwise a row laid out in widths not yet accepted would reach the file.
  nextREC(d.p, 0);
  EXPECT_EQ(d.p.store.curREC, 1);
  EXPECT_EQ(d.p.store.curItem, 1);
  EXPECT_EQ(beepCount(), 2);
  saveREC(d.p);
  EXPECT_EQ(readBytes(d.data), before);
  d.p.store.widthChangePending = false;
  // With the flag cleared the same move goes through, and leaving the record writes the abc stored
  // earlier.
  nextREC(d.p, 0);
  EXPECT_EQ(d.p.store.curREC, 2);
  EXPECT_NE(readBytes(d.data), before);
}

// Records read after writes through the same file see the written bytes,
// inside the read-ahead, at its edge, past the end and behind a partial
// record.
TEST(RecFileReadAhead, ReadsFollowWrites) {
  vok::test::TestProgram tp;
  const QString path = tp.path(QStringLiteral("r.dat"));
  std::string bytes;
  for (char c = 'a'; c < 'a' + 10; ++c) bytes += std::string(16, c);
  writeBytes(path, bytes + "tail");
  RecFile f;
  ASSERT_TRUE(f.open(path.toStdString()));
  Bytes out;
  ASSERT_TRUE(f.readBlock(1, 16, out));  // fills the read-ahead
  // The order is deliberate: a record near the one just read, the first, the last, one past the
  // end where the tail lies, and record 3 once more after the file has grown.
  const std::pair<int64_t, char> writes[] = {{3, 'X'}, {1, 'Y'}, {10, 'Z'}, {11, 'W'}, {3, 'V'}};
  for (const auto& [rec, c] : writes) {
    ASSERT_TRUE(f.writeBlock(rec, 16, std::string(16, c)));
    // The expected content follows each write. For record 11 the offset is 10 * 16 = 160, the very
    // end of the string, where replace appends; any later record would make it throw.
    bytes.replace(static_cast<size_t>((rec - 1) * 16), 16, std::string(16, c));
    ASSERT_TRUE(f.readBlock(rec, 16, out));
    EXPECT_EQ(out, std::string(16, c)) << rec;
    // Record 2 is not written in this loop, so it must keep its bytes whatever happens to its
    // neighbours.
    ASSERT_TRUE(f.readBlock(2, 16, out));
    EXPECT_EQ(out, bytes.substr(16, 16));
  }
  f.close();
  EXPECT_EQ(readBytes(path), bytes + "tail");
}
