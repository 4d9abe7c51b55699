// Range erase and block extraction: the block syntax, the order of the
// extracted records and items, the output pair, and the guards around the
// output file name.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "editing/ClipFile.h"
#include "restructure_fixture.h"
#include "store/Extract.h"
#include "store/RangeErase.h"

using namespace vok;
using vok::test::Doc;
using vok::test::grid;
using vok::test::writeBytes;

namespace {

// Kind 1 checks record numbers and kind 2 item numbers, against ten records (1 to 10) and three
// items (0 to 2). The lower bounds differ, so "0-2" is refused as records but passes as items. A
// reversed pair such as "8-3" is accepted.
TEST(CheckBlock, Messages) {
  Doc d({3, 3, 3}, grid(10));
  struct Case {
    const char* text;
    int kind;
    const char* err;
    const char* after;
  } cases[] = {
      {"1-3/5", 1, "", "1-3/5/"},
      {"1-3-5", 1, "ブロック中に１以上の「－」がある", nullptr},
      {"1, 3", 1, "数字-/以外の文字が含まれる、又は無駄なスペースが含まれる", nullptr},
      {"0-2", 1, "指定値が１より小さい", nullptr},
      {"0-2", 2, "", nullptr},
      {"9-11", 1, "レコード番号がオーバ", nullptr},
      {"2/3", 2, "指定値が最大項目番号をオーバ", nullptr},
      {"8-3/10", 1, "", nullptr},
      // Numbers too large for any record or item are past the maximum.
      {"12345678901234567890", 1, "レコード番号がオーバ", nullptr},
      {"1-99999999999999999999999", 1, "レコード番号がオーバ", nullptr},
      {"12345678901234567890", 2, "指定値が最大項目番号をオーバ", nullptr},
      {"0-4294967296", 2, "指定値が最大項目番号をオーバ", nullptr},
  };
  for (const Case& c : cases) {
    // err starts as "x", so the rows that expect an empty message also prove that checkBlock
    // clears what the caller passed in.
    QString text = QString::fromUtf8(c.text), err = QStringLiteral("x");
    checkBlock(d.p, text, err, c.kind);
    EXPECT_EQ(err, QString::fromUtf8(c.err)) << c.text << " kind " << c.kind;
    // Rows with a null here leave the resulting text unchecked. The one that looks shows that
    // checkBlock changes its argument: "1-3/5" comes back as "1-3/5/", closed by a slash.
    if (c.after) {
      EXPECT_EQ(text, QString::fromUtf8(c.after));
    }
  }
  // A long text is checked to its end.
  QString longText;
  // 120 good entries fill 240 characters before the closing 11, the single number past the ten
  // records. The error can appear only if the scan reaches the last entry.
  for (int k = 0; k < 120; ++k) longText += "1/";
  longText += "11";
  QString err;
  checkBlock(d.p, longText, err, 1);
  EXPECT_EQ(err, QStringLiteral("レコード番号がオーバ"));
}

// Both pairs of bounds are given in reverse, records 4 to 3 and items 2 to 1, and still mean the
// block from 3 to 4 and 1 to 2. Texts count from 0, so t[2] and t[3] are records 3 and 4.
TEST(EraseRange, BlanksTheCellsAndKeepsThemInTheClipFile) {
  Doc d({3, 3, 3}, grid(5));
  d.p.store.rangeMode = 1;
  int64_t a = 4, b = 3;
  int i = 2, j = 1;
  eraseRange(d.p, a, b, i, j);
  const auto t = d.texts();
  EXPECT_EQ(t[1].substr(0, 9), "a2 b2 c2 ");
  EXPECT_EQ(t[2].substr(0, 9), "a3       ");
  EXPECT_EQ(t[3].substr(0, 9), "a4       ");
  EXPECT_EQ(t[4].substr(0, 9), "a5 b5 c5 ");
  ClipBlock clip;
  ASSERT_TRUE(readClipFile(clipFilePath(d.p), clip));
  // The clip cells run record by record at their full width of 3, so "b3" is held as "b3 " with
  // its fill blank.
  EXPECT_EQ(clip.cells, (std::vector<Bytes>{"b3 ", "c3 ", "b4 ", "c4 "}));
  EXPECT_EQ(d.p.store.rangeMode, 0);
}

// When the block misses the file in either direction, the earlier clip file must survive too,
// since nothing was erased that it would have to preserve. In the third case the records 3 to 1
// exist and only item 3 is out of range.
TEST(EraseRange, ABlockWithNoCellInTheFileTouchesNothing) {
  struct Case {
    int64_t a, b;
    int i, j;
  } cases[] = {{1, 2, 5, 7}, {6, 9, 0, 1}, {3, 1, 3, 3}};  // items past 0..2, records past 1..5
  for (const Case& c : cases) {
    Doc d({3, 3, 3}, grid(5));
    // This marker text stands in for an earlier copy; finding it unchanged afterwards shows that
    // no new clip was written.
    writeBytes(clipFilePath(d.p), "kept");
    const std::string before = d.file();
    d.p.store.rangeMode = 1;
    int64_t a = c.a, b = c.b;
    int i = c.i, j = c.j;
    eraseRange(d.p, a, b, i, j);
    EXPECT_EQ(d.beeps, 1) << c.a << "-" << c.b << " x " << c.i << "-" << c.j;
    EXPECT_EQ(d.file(), before);
    EXPECT_EQ(test::readBytes(clipFilePath(d.p)), "kept");
  }
}

// A stop leaves a partly erased range: records 1 to 4 stay blank in item 1, while 5 to 10 keep
// their text. The stop mark in msgVar[0] is still set on return, so the caller can see that the
// erase did not finish.
TEST(EraseRange, StopInTheMiddle) {
  Doc d({3, 3}, {{"a1", "b1"}, {"a2", "b2"}, {"a3", "b3"}, {"a4", "b4"}, {"a5", "b5"}, {"a6", "b6"},
                 {"a7", "b7"}, {"a8", "b8"}, {"a9", "b9"}, {"a10", "b10"}});
  d.p.store.rangeMode = 1;
  d.stopAt = 50;  // record 5 of 1..10
  int64_t a = 1, b = 10;
  int i = 1, j = 1;
  eraseRange(d.p, a, b, i, j);
  const auto t = d.texts();
  EXPECT_EQ(t[3].substr(3, 3), "   ");
  EXPECT_EQ(t[4].substr(3, 3), "b5 ");  // the stop came before record 5
  EXPECT_EQ(t[9].substr(3, 3), "b10");
  EXPECT_EQ(d.p.msgVar[0].toInt(), 1);
}

struct Extracted {
  ExtractEnd end;
  QString out;
};

// Queues the dialog answers before the call, because extractBlock asks while it runs. In these
// tests answer 6 ends with the source still open and 7 switches to the new file. Several names in
// one call serve the cases where a name is refused and asked again.
Extracted extract(Doc& d, const char* recs, const char* items, std::vector<QString> names, std::vector<int> ync = {6}) {
  for (auto& n : names) d.tinAnswers.push_back(n);
  for (int a : ync) d.yncAnswers.push_back(a);
  Extracted e;
  e.end = extractBlock(d.p, QString::fromUtf8(recs), QString::fromUtf8(items), &e.out);
  return e;
}

// The lists are followed as written, not sorted: records 5, 1, 2 and items 2, 0 give the rows c5
// a5, c1 a1 and c2 a2.
TEST(Extract, RecordsAndItemsInTheOrderGiven) {
  Doc d({3, 3, 3}, grid(6), {"L", "R", "L"});
  Extracted e = extract(d, "5/1-2", "2/0", {d.path("out.txt")});
  ASSERT_EQ(e.end, ExtractEnd::Stayed);
  EXPECT_EQ(e.out, d.path("out.txt"));
  ItemLayout L;
  // itemCount holds the highest item number, not the number of items, so 1 describes the two
  // output items 0 and 1.
  L.itemCount = 1;
  L.itemWidth[0] = L.itemWidth[1] = 3;
  L.itemLR[0] = L.itemLR[1] = "L";
  L.computeStarts();
  EXPECT_EQ(test::readBytes(e.out),
            Doc::record(L, 256, {"c5", "a5"}) + Doc::record(L, 256, {"c1", "a1"}) + Doc::record(L, 256, {"c2", "a2"}));
  // Its layout file reads back with the source items' names and marks.
  Program fresh;
  // Reading into a new Program makes the checks depend on what was written to disk, not on layout
  // data still held by d.
  ASSERT_TRUE(readKfile(fresh, e.out));
  EXPECT_EQ(fresh.store.layout.itemCount, 1);
  EXPECT_EQ(fresh.store.layout.itemName[0], "item2");
  EXPECT_EQ(fresh.store.layout.itemName[1], "item0");
  EXPECT_TRUE(fresh.store.layout.memo.startsWith(d.data + QStringLiteral("より、項目 2､ 0､を転送による")));
  const std::string lay = test::readBytes(kFileName(e.out));
  EXPECT_EQ(lay.substr(0, 10), "100  ' 0,/");
  EXPECT_NE(lay.find("1000 'item2,L\r\n1001 'item0,L\r\n2000 ' 3\r\n2001 ' 3\r\n"), std::string::npos);
  // Staying: the source is still the open file.
  EXPECT_EQ(d.p.store.dataPath, d.data);
  EXPECT_EQ(d.p.opMode, "");
}

TEST(Extract, OutputClassFromTheChosenWidths) {
  // The record length follows the widths of the chosen items plus two bytes for the line end: 254
  // + 2 fits in 256 exactly, while 255 + 2 does not and takes 512.
  for (int second : {251, 252}) {  // 3 + 251 = 254 and 3 + 252 = 255 bytes
    Doc d({3, second}, {{"a", "b"}});
    Extracted e = extract(d, "1", "0-1", {d.path("o.txt")});
    ASSERT_EQ(e.end, ExtractEnd::Stayed);
    EXPECT_EQ(test::readBytes(e.out).size(), second == 251 ? 256u : 512u);
  }
}

TEST(Extract, NamesWithoutExtensionAndTheirGuards) {
  Doc d({3, 3, 3}, grid(3));
  // A bare name is taken in the program folder and gets ".TXT".
  Extracted e = extract(d, "1", "0", {QStringLiteral("abc")});
  EXPECT_EQ(e.out, d.p.appDir + "abc.TXT");
  EXPECT_TRUE(QFileInfo::exists(d.p.appDir + "abc.TXT"));
  EXPECT_TRUE(QFileInfo::exists(d.p.appDir + "Kabc.TXT"));

  // The open file and its layout file are never written over: the name is
  // asked again.
  const std::string data = d.file(), layout = d.layoutFile();
  d.tinAsked.clear();
  // The first two names are the open data file and its layout file. Three questions in total show
  // that both were refused and only the third was taken.
  e = extract(d, "1", "0", {d.data, kFileName(d.data), d.path("ok.txt")});
  EXPECT_EQ(d.tinAsked.size(), 3u);
  EXPECT_EQ(e.out, d.path("ok.txt"));
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);

  // An existing file is replaced only after the question; cancel asks the
  // name again, a blank name ends.
  test::writeBytes(d.path("have.txt"), "keep");
  // Answer 2 cancels the overwrite and 1 allows it. After the cancel the null name ends the
  // extraction, so the overwrite question is asked just once.
  d.okcanAnswers = {2};
  d.okcanAsked.clear();
  e = extract(d, "1", "0", {d.path("have.txt"), QString()});
  EXPECT_EQ(e.end, ExtractEnd::Cancelled);
  EXPECT_EQ(test::readBytes(d.path("have.txt")), "keep");
  EXPECT_EQ(d.okcanAsked.size(), 1u);
  d.okcanAnswers = {1};
  e = extract(d, "1", "0", {d.path("have.txt")});
  EXPECT_EQ(e.end, ExtractEnd::Stayed);
  EXPECT_EQ(test::readBytes(d.path("have.txt")).size(), 256u);
}

// Only the memo is shortened when the item list grows long. The layout still describes the 60
// extracted items, numbered 0 to 59.
TEST(Extract, LongMemoEndsWithEtc) {
  std::vector<int> widths(60, 1);
  std::vector<std::string> rec(60, "x");
  Doc d(widths, {rec});
  Extracted e = extract(d, "1", "0-59", {d.path("m.txt")});
  ASSERT_EQ(e.end, ExtractEnd::Stayed);
  Program fresh;
  ASSERT_TRUE(readKfile(fresh, e.out));
  EXPECT_TRUE(fresh.store.layout.memo.endsWith(QStringLiteral("等を転送による")));
  EXPECT_EQ(fresh.store.layout.itemCount, 59);
}

// With "3/1" the new file begins with source record 3, so its first cell is b3. The old item 1 has
// become item 0, the only item, hence an itemCount of 0.
TEST(Extract, SwitchingOpensTheNewFileWithItsBackup) {
  Doc d({3, 3, 3}, grid(3));
  Extracted e = extract(d, "3/1", "1", {d.path("new.txt")}, {7});
  ASSERT_EQ(e.end, ExtractEnd::Switched);
  EXPECT_EQ(d.p.store.dataPath, d.path("new.txt"));
  EXPECT_EQ(d.p.store.curREC, 1);
  EXPECT_EQ(d.p.store.layout.itemCount, 0);
  EXPECT_EQ(d.p.store.recBuf(1).substr(0, 3), "b3 ");
  EXPECT_TRUE(QFileInfo::exists(d.path("new.vbk")));
  EXPECT_FALSE(d.p.busy);
}

// The limit applies to the expanded list, repeats included: 129 times "0-1" makes 258 items out of
// a source that has two. The refusal comes before the file name is asked, so no output is created.
TEST(Extract, TooManyItemsRefused) {
  Doc d({3, 3}, grid(2));
  std::string items;
  for (int k = 0; k < 129; ++k) items += "0-1/";  // 258 positions
  Extracted e = extract(d, "1", items.c_str(), {d.path("x.txt")});
  EXPECT_EQ(e.end, ExtractEnd::Failed);
  EXPECT_TRUE(d.tinAsked.empty());
  EXPECT_FALSE(QFileInfo::exists(d.path("x.txt")));
}

}  // namespace
