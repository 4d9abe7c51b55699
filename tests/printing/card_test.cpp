// Record cards: heading, borders, the item lines and their columns, the
// eject question that may leave the sheet open for the next cards, many
// items, and printer failures.
#include <gtest/gtest.h>

#include "PrintFixture.h"
#include "printing/RecordCard.h"

using namespace vok;
using namespace vok::test;

namespace {

// The defaults are the widths most tests count with: a name column of 15 characters and a value
// column of 90. The record numbers go in as given, so a test may pass them in descending order or
// past the last record.
CardParams card(int64_t a, int64_t b, double nw = 15, double vw = 90) {
  CardParams c;
  c.firstREC = a;
  c.lastREC = b;
  c.nameWidth = nw;
  c.valueWidth = vw;
  return c;
}

TEST(Card, BordersAndItemNumbers) {
  // The dashes after "+-----" are the name width plus the value width plus 7: 15 + 90 + 7 = 112
  // here, and 3 + 4 + 7 = 14 with the narrow widths below.
  EXPECT_EQ(cardBorder(card(1, 1), 12), QStringLiteral("+-----") + QString(112, u'-') + u'+');
  EXPECT_EQ(cardBorder(card(1, 1, 3, 4), 12), QStringLiteral("+-----") + QString(14, u'-') + u'+');
  // The padding follows the item count, not the item's own number: item 5 is "|   5:" in a file of
  // 12 items but "|    5:" in one of 1000, so the colons of a card line up.
  struct Case {
    int item, itemCount;
    const char* text;
  } cases[] = {
      {5, 12, "|   5:"},   {9, 12, "|   9:"},    {10, 12, "|  10:"},   {12, 12, "|  12:"},
      {100, 999, "| 100:"}, {999, 999, "| 999:"}, {5, 1000, "|    5:"}, {1000, 1000, "| 1000:"},
      {2560, 2560, "| 2560:"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cardNumberText(c.item, c.itemCount), QString::fromUtf8(c.text)) << c.item << " of " << c.itemCount;
  // Four-digit item numbers widen the number column by one character.
  EXPECT_EQ(cardBorder(card(1, 1), 1000).size(), cardBorder(card(1, 1), 999).size() + 1);
  // The column equals the length of the number text: "| 999:" has 6 characters and "| 1000:" has
  // 7.
  EXPECT_EQ(cardNumberColumn(999), 6);
  EXPECT_EQ(cardNumberColumn(1000), 7);
}

TEST(Card, LinesAndColumns) {
  // The blanks around " 7", the address and the second item name are there to be trimmed in print.
  // The second record lies outside the range 1 to 1 and must not appear.
  PrintDoc d({4, 10, 20}, {{" 7", sj("山田"), sj("東京都 千代田区 ")}, {"8", "b", "c"}});
  ItemLayout& L = d.p.store.layout;
  L.itemName[0] = QStringLiteral("番号");
  L.itemName[1] = QStringLiteral(" 氏名 ");
  L.itemName[2] = QStringLiteral("住所");
  ASSERT_EQ(printCard(d.p, card(1, 1)), PrintOutcome::Printed);
  const QString border = QStringLiteral("+-----") + QString(112, u'-') + u'+';
  // Item 0 goes into the heading as the ID, so the numbered lines start at item 1. An item with a
  // value gives four texts: number, name, value and closing bar.
  EXPECT_EQ(d.printed().texts(), QStringList({QStringLiteral("記録 1/  ＩＤ(番号)7"), border, QStringLiteral("|   1:"),
                                              QStringLiteral("氏名"), QStringLiteral("山田"), QStringLiteral("|"),
                                              QStringLiteral("|   2:"), QStringLiteral("住所"),
                                              QStringLiteral("東京都 千代田区"), QStringLiteral("|"), border}));
  // The name at 7 and the value at 15 + 7 sheet characters, the closing
  // "|" under the border's right "+" in the printer's font, on the line of
  // its item.
  const auto t = d.textItems();
  // Indexes into t follow that order: 0 is the heading, 1 the border, 2 to 5 item 1 and 6 to 9
  // item 2.
  const double cw = d.p.charW;
  // Without its last "+" the border is as wide as the distance to that "+", which is where a
  // closing bar has to start.
  const double close = printerOf(d.p).textWidth(border.chopped(1));
  EXPECT_DOUBLE_EQ(t[2]->pos.x(), 0);
  EXPECT_DOUBLE_EQ(t[3]->pos.x(), 7 * cw);
  EXPECT_DOUBLE_EQ(t[4]->pos.x(), 22 * cw);
  EXPECT_DOUBLE_EQ(t[5]->pos.x(), close);
  for (int k : {3, 4, 5}) EXPECT_DOUBLE_EQ(t[k]->pos.y(), t[2]->pos.y());
  EXPECT_GT(t[6]->pos.y(), t[2]->pos.y());
  EXPECT_DOUBLE_EQ(t[9]->pos.x(), close);
  // The eject question; OK ends the document.
  EXPECT_EQ(d.okcanAsked, std::vector<QString>{QStringLiteral("プリンタ用紙を排出します。作業継続はｷｬﾝｾﾙを")});
  EXPECT_FALSE(printerOf(d.p).documentOpen());
  // The working row keeps the last card's record.
  EXPECT_EQ(getItem1(d.p, 0), QStringLiteral(" 7  "));
}

TEST(Card, RecordsInEitherOrderAndOnlyExistingOnes) {
  // Three records exist, so 3 to 2 is turned round and 2 to 9 is cut at 3; both calls give records
  // 2 and 3.
  PrintDoc d({2, 2}, grid(3));
  printCard(d.p, card(3, 2));
  printCard(d.p, card(2, 9));
  ASSERT_EQ(d.rec->printed().size(), 2u);
  for (size_t k : {0u, 1u}) {
    QStringList headings;
    for (const QString& t : d.printed(k).texts())
      if (t.startsWith(QStringLiteral("記録"))) headings << t;
    EXPECT_EQ(headings, QStringList({QStringLiteral("記録 2/  ＩＤ(item0)a2"), QStringLiteral("記録 3/  ＩＤ(item0)a3")}));
  }
  // No record at all: a beep, nothing printed, no question.
  d.beeps = 0;
  EXPECT_EQ(printCard(d.p, card(5, 7)), PrintOutcome::NothingToPrint);
  EXPECT_EQ(d.beeps, 1);
  // Still the two questions of the calls that printed.
  EXPECT_EQ(d.okcanAsked.size(), 2u);
}

TEST(Card, IdOnlyFilePrintsHeadingAndBorders) {
  PrintDoc d({4}, {{"x1"}});
  printCard(d.p, card(1, 1));
  // Item 0 is used up by the heading, which leaves no item line between the two borders.
  EXPECT_EQ(d.printed().texts().size(), 3);
}

// On paper the closing bars of the item lines meet the frame's corners.
TEST(Card, OnPaperTheItemLinesCloseTheFrame) {
  PrintDoc d({4, 10, 20}, {{"7", "a", "b"}});
  const QString pdf = d.path("card.pdf");
  d.printToPdf(pdf);
  ASSERT_EQ(printCard(d.p, card(1, 1, 10, 20)), PrintOutcome::Printed);
  double frameRight = 0;
  std::vector<double> closing;
  const std::vector<PdfWord> words = pdfWords(pdf);
  for (const PdfWord& w : words)
    if (w.text.startsWith(u'+')) frameRight = w.right;
  ASSERT_GT(frameRight, 0);
  // The "|" in front of an item number is also a word of its own; the test on half the frame's
  // width keeps it out. The two items besides the ID leave two closing bars.
  for (const PdfWord& w : words)
    if (w.text == QStringLiteral("|") && w.x > frameRight / 2) closing.push_back(w.right);
  ASSERT_EQ(closing.size(), 2u);
  for (double r : closing) EXPECT_NEAR(r, frameRight, 1.0);
}

TEST(Card, FourDigitItemNumbersWidenTheColumnAndPrint) {
  // Item 0 is the ID, so 1001 items are needed for the numbered lines to reach 1000.
  std::vector<int> widths(1001, 1);
  PrintDoc d(widths, {{"a"}});
  // A page this long keeps the whole card on one page.
  d.rec->page = QSizeF(11906, 1e7);
  ASSERT_EQ(printCard(d.p, card(1, 1)), PrintOutcome::Printed);
  EXPECT_TRUE(d.messages.empty());
  const auto t = d.textItems();
  // Heading, border, then per item its number, name and "|" (the values
  // are blank).
  EXPECT_EQ(t[2]->text, QStringLiteral("|    1:"));
  EXPECT_DOUBLE_EQ(t[3]->pos.x(), 8 * d.p.charW);
  EXPECT_DOUBLE_EQ(t[4]->pos.x(), printerOf(d.p).textWidth(cardBorder(card(1, 1), 1000).chopped(1)));
  // Blank values print no text, so item n starts at index 2 + 3 x (n - 1), which for item 1000 is
  // 2 + 3 x 999.
  EXPECT_EQ(t[2 + 3 * 999]->text, QStringLiteral("| 1000:"));
}

TEST(Card, EjectCancelLeavesTheSheetForTheNextCards) {
  PrintDoc d({2, 2}, grid(3));
  const QString pdf = d.path("cards.pdf");
  d.printToPdf(pdf);
  // 2 is Cancel and 1 is OK: the first card leaves the document open, the second adds to the same
  // sheet and ends it. The PDF file appears at that end.
  d.okcanAnswers = {2, 1};
  printCard(d.p, card(1, 1));
  EXPECT_TRUE(printerOf(d.p).documentOpen());
  EXPECT_FALSE(QFile::exists(pdf));
  printCard(d.p, card(3, 3));
  EXPECT_FALSE(printerOf(d.p).documentOpen());
  EXPECT_EQ(pdfPages(pdf), 1);
  const QString text = pdfText(pdf, 1);
  EXPECT_TRUE(text.contains(QStringLiteral("記録 1/")));
  EXPECT_TRUE(text.contains(QStringLiteral("記録 3/")));
  EXPECT_FALSE(text.contains(QStringLiteral("記録 2/")));
}

TEST(Card, ASheetLeftOpenGoesOutAtTheProgramsEnd) {
  // The back end is created outside the inner scope so that it outlives the PrintDoc and can be
  // examined after the open document has gone out with it.
  auto rec = std::make_shared<RecordingPrintBackend>();
  {
    PrintDoc d({2, 2}, grid(1));
    setPrintBackend(d.p, rec);
    d.okcanAnswers = {2};
    printCard(d.p, card(1, 1));
    EXPECT_TRUE(rec->printed().empty());
  }
  ASSERT_EQ(rec->printed().size(), 1u);
  EXPECT_TRUE(rec->printed()[0]->texts().contains(QStringLiteral("記録 1/  ＩＤ(item0)a1")));
}

TEST(Card, PrinterMissingOrFailing) {
  {
    PrintDoc d({2, 2}, grid(1));
    d.rec->unavailableText = QStringLiteral("none");
    EXPECT_EQ(printCard(d.p, card(1, 1)), PrintOutcome::NoPrinter);
    EXPECT_EQ(d.messageTexts(), QStringList{QStringLiteral("printerが検知されません")});
    EXPECT_TRUE(d.okcanAsked.empty());
  }
  // Calls count from 0. Two cards of one item make 2 x 7 texts (heading, border, number, name,
  // value, bar, border), so call 0 begins the document, 1 to 14 print and 15 ends it.
  for (int failAt : {0, 4, 15}) {  // begin, an item line, the end after the question
    PrintDoc d({2, 2}, grid(2));
    d.rec->failAtCall = failAt;
    EXPECT_EQ(printCard(d.p, card(1, 2)), PrintOutcome::PrinterError) << failAt;
    EXPECT_EQ(d.messageTexts(), QStringList{QStringLiteral("プリンターエラーです")}) << failAt;
    // The question comes after the last text and before the end of the document, so it has been
    // asked when call 15 fails and not in the earlier failures.
    EXPECT_EQ(d.okcanAsked.size(), failAt == 15 ? 1u : 0u) << failAt;
    EXPECT_TRUE(d.rec->printed().empty()) << failAt;
    EXPECT_FALSE(printerOf(d.p).documentOpen()) << failAt;
  }
}

TEST(Card, MenuAsksForTheRecordsFirst) {
  PrintDoc d({2, 2}, grid(4));
  d.p.store.curREC = 3;
  // One answer for the first call; the second finds the queue empty, which counts as OK for both
  // the start and the eject question.
  d.okcanAnswers = {2};
  EXPECT_EQ(printCardFromMenu(d.p), PrintOutcome::Cancelled);
  EXPECT_TRUE(d.rec->docs.empty());
  d.p.store.rangeMode = 2;
  d.p.store.rangeFirstREC = 4;
  d.p.store.rangeLastREC = 2;
  // The question shows the range as it was marked, 4 to 2, while the cards of records 2, 3 and 4
  // are printed.
  EXPECT_EQ(printCardFromMenu(d.p), PrintOutcome::Printed);
  EXPECT_EQ(d.okcanAsked[0], QStringLiteral(" 3～ 3まで個人記録を打ち出します。プリンタの準備をして下さい"));
  EXPECT_EQ(d.okcanAsked[1], QStringLiteral(" 4～ 2まで個人記録を打ち出します。プリンタの準備をして下さい"));
  EXPECT_EQ(d.printed().texts().filter(QStringLiteral("記録")).size(), 3);
}

}  // namespace
