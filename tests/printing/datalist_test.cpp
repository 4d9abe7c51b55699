// The data list: its lines, rules, header and staircase, font sizes, the
// ranges it prints, its stop and its printer failures; a small ruled list
// read back from PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cmath>
#include <map>

#include "PrintFixture.h"
#include "printing/DataList.h"

using namespace vok;
using namespace vok::test;

namespace {

using Range = DataListParams::Range;

DataListParams opts(Range r, bool names, bool ruled, bool tenInch = false) {
  DataListParams o;
  o.range = r;
  o.withNames = names;
  o.ruled = ruled;
  o.tenInchPaper = tenInch;
  return o;
}

TEST(DataList, RuledLinesOfTwoItemsAreThirteenCharactersWide) {
  PrintDoc d({4, 6}, {{"ab", "cdef"}, {"1234", "567890"}}, {"L", "R"});
  ASSERT_EQ(runDataList(d.p, opts(Range::All, false, true)), PrintOutcome::Printed);
  // The outer rules have 4 + 1 + 6 = 11 dashes between their corners. A middle rule starts and
  // ends with "|" and has "+" where the columns meet. The "R" mark puts the blanks of "cdef" on
  // its left.
  EXPECT_EQ(d.printed().texts(), qsl({"+-----------+", "|ab  |  cdef|", "|----+------|", "|1234|567890|",
                                      "+-----------+"}));
  for (const QString& l : d.printed().texts()) EXPECT_EQ(l.size(), 13) << l.toStdString();
}

TEST(DataList, OneRuledRecordHasNoMiddleRule) {
  PrintDoc d({4, 6}, {{"ab", "cd"}});
  runDataList(d.p, opts(Range::All, false, true));
  EXPECT_EQ(d.printed().texts(), qsl({"+-----------+", "|ab  |cd    |", "+-----------+"}));
}

TEST(DataList, PlainLinesHoldExactlyTheChosenItems) {
  // Items 1 and 2 are 3 and 4 half-width characters wide. "漢字" fills its 4 exactly, while "B" and
  // "C" are padded to the full width, the last item included.
  PrintDoc d({2, 3, 4, 2}, {{"a", "bcd", sj("漢字"), "z"}, {"A", "B", "C", "Z"}});
  d.p.store.rangeMode = 1;
  d.p.store.rangeFirstREC = 1;
  d.p.store.rangeLastREC = 2;
  d.p.store.rangeFirstItem = 1;
  d.p.store.rangeLastItem = 2;
  runDataList(d.p, opts(Range::Marked, false, false));
  EXPECT_EQ(d.printed().texts(), qsl({"bcd漢字", "B  C   "}));
}

TEST(DataList, HeaderAndStaircase) {
  PrintDoc d({4, 6, 3}, {{"1", "x", "y"}, {"2", "x", "y"}, {"3", "x", "y"}}, {"L", "L", "R"});
  ItemLayout& L = d.p.store.layout;
  L.itemName[0] = QStringLiteral("ID");
  L.itemName[1] = QStringLiteral("氏名");
  L.itemName[2] = QStringLiteral("点");
  // The arguments are the first and last item described. The record count is that of the file, and
  // an empty line divides it from the items.
  EXPECT_EQ(listHeaderLines(d.p, 1, 2),
            QStringList({QStringLiteral("[ファイル名] ") + d.data + QStringLiteral("   記録数; 3 "), QString(),
                         QStringLiteral("項目 1.氏名"), QStringLiteral("    幅 6/左詰め　"), QStringLiteral("項目 2.点"),
                         QStringLiteral("    幅 3/右詰め")}));
  // Ruled: the number's first digit in its item's first data column (2 and
  // 7), a "|" in every earlier item's first data column.
  EXPECT_EQ(listStaircase(L, 0, 1, true), qsl({" 0.ID", " |    1.氏名"}));
  // Counting from 0, ruled data starts at column 1, then 1 + 4 + 1 = 6, then 6 + 6 + 1 = 13, and
  // the item numbers stand in those columns.
  EXPECT_EQ(listStaircase(L, 0, 2, true), qsl({" 0.ID", " |    1.氏名", " |    |      2.点"}));
  // Without rules one column to the right of it (data at columns 1, 5, 11).
  EXPECT_EQ(listStaircase(L, 0, 2, false), qsl({" 0.ID", "|    1.氏名", "|   |      2.点"}));
  // Columns are counted from the first item listed: item 1 now starts at 0 and is 6 wide, so item
  // 2's data starts at 6 and its number one further, at 7.
  EXPECT_EQ(listStaircase(L, 1, 2, false), qsl({" 1.氏名", "|      2.点"}));

  // The whole file's record count, also when a range is printed; the
  // staircase on a page of its own.
  d.p.store.rangeMode = 2;
  d.p.store.rangeFirstREC = d.p.store.rangeLastREC = 2;
  runDataList(d.p, opts(Range::Marked, true, false));
  const auto& doc = d.printed();
  EXPECT_EQ(doc.pages, 2);
  EXPECT_TRUE(doc.texts(0).at(0).endsWith(QStringLiteral("記録数; 3 ")));
  // The title line and two lines for each of the three items.
  EXPECT_EQ(doc.texts(0).size(), 7);  // the empty line prints nothing
  EXPECT_EQ(doc.texts(1), qsl({" 0.ID", "|    1.氏名", "|   |      2.点", "2   x       y"}));
}

TEST(DataList, FontSizeFollowsRecordLengthAndPaper) {
  // The sizes change between a record length of 120 and 121. On ten-inch paper the size is 6.6 for
  // the short record as well as the long one.
  struct Case {
    std::vector<int> widths;
    bool tenInch;
    double size;
  } cases[] = {
      {{20, 100}, false, 9.6},  // last byte 120
      {{20, 101}, false, 7.8},  // 121
      {{20, 101}, true, 6.6},   {{2, 2}, true, 6.6},
  };
  for (const Case& c : cases) {
    ItemLayout L = makeLayout(c.widths);
    EXPECT_DOUBLE_EQ(listFontSize(L, c.tenInch), c.size);
  }
  // The same 121-byte layout, now through a real run, to see that the computed size reaches the
  // printed text.
  PrintDoc d({20, 101}, {{"a", "b"}});
  runDataList(d.p, opts(Range::All, false, false));
  const PrintFont& f = d.printed().items.at(0).font;
  EXPECT_EQ(f.name, QStringLiteral("標準明朝"));
  EXPECT_EQ(f.face, QStringLiteral("IPAMincho"));
  EXPECT_DOUBLE_EQ(f.size, 7.8);
}

TEST(DataList, RangesPrintedAndTheMarkedRangeKept) {
  // Mode 1 limits records and items, mode 2 the records, mode 3 the items, and mode 0 nothing. The
  // zeros in the unused fields must not be read as a range: mode 2 with items 0 to 0 still prints
  // a1b1c1.
  struct Case {
    const char* what;
    Range range;
    int mode;
    int64_t firstREC, lastREC;
    int firstItem, lastItem;
    const char* lines;
  } cases[] = {
      {"all, whatever is marked", Range::All, 1, 3, 2, 1, 1, "a1b1c1|a2b2c2|a3b3c3"},
      {"a block marked upwards", Range::Marked, 1, 3, 2, 2, 1, "b2c2|b3c3"},
      {"records past the last", Range::Marked, 2, 2, 9, 0, 0, "a2b2c2|a3b3c3"},
      {"whole records: all items", Range::Marked, 2, 1, 1, 0, 0, "a1b1c1"},
      {"whole items: all records", Range::Marked, 3, 0, 0, 2, 2, "c1|c2|c3"},
      {"nothing marked", Range::Marked, 0, 0, 0, 0, 0, "a1b1c1|a2b2c2|a3b3c3"},
  };
  for (const Case& c : cases) {
    PrintDoc d({2, 2, 2}, grid(3));
    RecordStore& s = d.p.store;
    s.rangeMode = c.mode;
    s.rangeFirstREC = c.firstREC;
    s.rangeLastREC = c.lastREC;
    s.rangeFirstItem = c.firstItem;
    s.rangeLastItem = c.lastItem;
    runDataList(d.p, opts(c.range, false, false));
    // These lists have no rules, so a "|" in the expected text is just the joint between two
    // printed lines.
    EXPECT_EQ(d.printed().texts().join(u'|'), QString::fromUtf8(c.lines)) << c.what;
    // Putting the ends in order and cutting them to the file must not reach the store: a range
    // marked 3 to 2 is still 3 to 2 after printing.
    EXPECT_EQ(s.rangeMode, c.mode) << c.what;
    EXPECT_EQ(s.rangeFirstREC, c.firstREC) << c.what;
    EXPECT_EQ(s.rangeLastREC, c.lastREC) << c.what;
    EXPECT_EQ(s.rangeFirstItem, c.firstItem) << c.what;
    EXPECT_EQ(s.rangeLastItem, c.lastItem) << c.what;
  }
}

TEST(DataList, AFileWithoutRecordsPrintsItsRulesOnly) {
  PrintDoc d({2, 2}, {});
  runDataList(d.p, opts(Range::All, false, true));
  // 2 + 1 + 2 = 5 dashes; with no record between them, both outer rules are still printed and the
  // document is ended.
  EXPECT_EQ(d.printed().texts(), qsl({"+-----+", "+-----+"}));
}

TEST(DataList, HeaderOfItemsPast255) {
  // Items run from 0 to 300, so the numbers go beyond what one byte can hold.
  std::vector<int> widths(301, 1);
  PrintDoc d(widths, {});
  d.rec->page = QSizeF(11906, 1e7);  // the header on one page
  const QStringList stairs = listStaircase(d.p.store.layout, 250, 300, true);
  ASSERT_EQ(stairs.size(), 51);
  // Item 300's number starts in its own first data column: 2 + 50 x 2.
  EXPECT_EQ(stairs.last().indexOf(QStringLiteral("300.")), 101);
  // One bar for each of the items 250 to 299, which stand before item 300.
  EXPECT_EQ(stairs.last().count(u'|'), 50);
  runDataList(d.p, opts(Range::All, true, true));
  EXPECT_EQ(d.printed().texts(1).size(), 301 + 2);  // the staircase and both rules
}

TEST(DataList, BlocksAreRefusedWithAnApology) {
  PrintDoc d({2}, grid(1));
  // The refusal comes before the progress window opens and before a document begins, whatever the
  // other options say.
  EXPECT_EQ(runDataList(d.p, opts(Range::Blocks, true, true)), PrintOutcome::Refused);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].second, QStringLiteral("お詫び"));
  EXPECT_TRUE(d.rec->docs.empty());
  EXPECT_TRUE(d.progressShown.empty());
  const QStringList lines = blockPrintInstruction(d.p).split(u'\r');
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], QStringLiteral("記録と項目の範囲を｢123...｣ と｢-｣｢/｣を使って記述してください"));
  // The instruction text depends on opMode: in "PRINT" it opens with different words.
  d.p.opMode = QStringLiteral("PRINT");
  EXPECT_TRUE(blockPrintInstruction(d.p).startsWith(QStringLiteral("記録と項目の印字範囲")));
}

TEST(DataList, StopPrintsNothingMoreAndStartsNoSecondDocument) {
  PrintDoc d({2, 2}, grid(5));
  d.p.opMode = QStringLiteral("PRINT");
  // The event loop turns once before each record, so at the third turn two records are out.
  d.stopAtEvent = 3;  // before the third record
  EXPECT_EQ(runDataList(d.p, opts(Range::All, false, true)), PrintOutcome::Stopped);
  ASSERT_EQ(d.rec->docs.size(), 1u);
  // The rule under record 2 was printed before the stop, because a third record was due. The
  // closing rule is missing: printing on after the stop had ended the document would have begun a
  // second one.
  EXPECT_EQ(d.printed().texts(), qsl({"+-----+", "|a1|b1|", "|--+--|", "|a2|b2|", "|--+--|"}));
  EXPECT_EQ(d.progressShown, std::vector<QString>{QStringLiteral("印刷中です－－")});
  // This is the stop button's own refresh, with flag 1 because opMode is not "labelp"; the run
  // adds none.
  EXPECT_EQ(d.refreshed, std::vector<int>{1});
  EXPECT_FALSE(printerOf(d.p).documentOpen());
  EXPECT_TRUE(d.messages.empty());
}

TEST(DataList, NoPrinterIsSaidBeforeAnythingAndAFailureKillsTheJob) {
  {
    PrintDoc d({2}, grid(2));
    d.rec->unavailableText = QStringLiteral("none");
    EXPECT_EQ(runDataList(d.p, opts(Range::All, true, true)), PrintOutcome::NoPrinter);
    EXPECT_EQ(d.messages, (std::vector<std::pair<QString, QString>>{
                              {QStringLiteral("printerが検知されません"), QStringLiteral("プリンタエラー")}}));
    EXPECT_TRUE(d.progressShown.empty());
  }
  // Calls for three records, from 0: begin, top rule, record 1, rule, record 2, rule, record 3,
  // bottom rule, end. Call 3 is therefore the first middle rule and call 8 the end.
  for (int failAt : {0, 3, 8}) {  // begin, a middle rule, the end
    PrintDoc d({2, 2}, grid(3));
    d.rec->failAtCall = failAt;
    EXPECT_EQ(runDataList(d.p, opts(Range::All, false, true)), PrintOutcome::PrinterError) << failAt;
    EXPECT_EQ(d.messages, (std::vector<std::pair<QString, QString>>{
                              {QStringLiteral("プリンターエラーです"), QStringLiteral("プリンタエラー")}}))
        << failAt;
    EXPECT_LE(d.rec->docs.size(), 1u) << failAt;
    EXPECT_TRUE(d.rec->printed().empty()) << failAt;
    // The progress window was already open when the document failed to begin, so it has to be
    // closed in that case too.
    EXPECT_EQ(d.progressClosed, 1) << failAt;
    EXPECT_FALSE(printerOf(d.p).documentOpen()) << failAt;
  }
}

TEST(DataList, RuledListOnPdfKeepsItsColumns) {
  PrintDoc d({4, 10, 3}, {{"1", sj("山田太郎"), "80"}, {"2", sj("佐藤"), "100"}, {"3", "Smith", "7"}},
             {"L", "L", "R"});
  ItemLayout& L = d.p.store.layout;
  L.itemName[0] = QStringLiteral("ID");
  L.itemName[1] = QStringLiteral("氏名");
  L.itemName[2] = QStringLiteral("点");
  const QString pdf = d.path("list.pdf");
  d.printToPdf(pdf);
  ASSERT_EQ(runDataList(d.p, opts(Range::All, true, true)), PrintOutcome::Printed);
  QDir().mkpath(QStringLiteral(VOK_ARTIFACT_DIR));
  // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
  QFile::remove(QStringLiteral(VOK_ARTIFACT_DIR "/ruled-list.pdf"));
  QFile::copy(pdf, QStringLiteral(VOK_ARTIFACT_DIR "/ruled-list.pdf"));

  EXPECT_EQ(pdfPages(pdf), 2);
  EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("記録数; 3")));
  const QString page2 = pdfText(pdf, 2);
  for (const char* t : {"山田太郎", "佐藤", "Smith", "100", "2.点"}) EXPECT_TRUE(page2.contains(QString::fromUtf8(t))) << t;

  // The lines of the table by their words' positions: every line ends at
  // 21 half-width characters, and the "|" that start words stand in the
  // columns 0, 5 and 16 of every record line, where the rules have them.
  const double cw = 9.6 / 2;  // a half-width character at 9.6 points
  // Positions from the printable area's corner.
  std::map<int, std::vector<PdfWord>> rows;
  // The word is taken by value because its position is shifted before it is stored.
  for (PdfWord w : pdfWords(pdf))
    if (w.page == 2) {
      w.x -= kPdfMarginPt;
      w.right -= kPdfMarginPt;
      // Words of one printed line share a key, their height in half points; the map then gives the
      // lines in order of height.
      rows[static_cast<int>(w.y * 2)].push_back(w);
    }
  int tableLines = 0;
  for (const auto& [y, words] : rows) {
    const QString first = words.front().text;
    // Ruled staircase lines begin at column 1, which is 4.8 points from the edge, while table
    // lines begin at 0. The limit of 0.5 tells them apart even when both start with "|".
    if (words.front().x > 0.5 || (!first.startsWith(u'|') && !first.startsWith(u'+'))) continue;  // the staircase
    ++tableLines;
    // 1 + 4 + 1 + 10 + 1 + 3 + 1 = 21 characters, the bars included.
    EXPECT_NEAR(words.back().right, 21 * cw, 0.3) << first.toStdString();
    // Rules are checked for their width but have no separate bars to locate.
    if (first.contains(u'-')) continue;
    std::vector<int> bars;
    for (const PdfWord& w : words)
      if (w.text.startsWith(u'|')) bars.push_back(static_cast<int>(std::lround(w.x / cw)));
    // The second bar stands at 1 + 4 = 5 and the third at 5 + 1 + 10 = 16. The closing bar at 20
    // is not in the list: the last item is right-aligned, so its digits touch the bar and the word
    // starts with a digit or an earlier bar.
    EXPECT_EQ(bars, (std::vector<int>{0, 5, 16})) << first.toStdString();
    for (const PdfWord& w : words) {
      if (!w.text.startsWith(u'|')) continue;
      // Rounding to a column would hide a shift of up to half a character, so the bar must also
      // lie within 0.3 points of that column.
      EXPECT_NEAR(w.x, std::lround(w.x / cw) * cw, 0.3) << w.text.toStdString();
    }
  }
  // Three records, two middle rules and the two outer rules.
  EXPECT_EQ(tableLines, 7);
}

}  // namespace
