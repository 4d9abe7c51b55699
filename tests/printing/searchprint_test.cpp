// The hand-over run: the search loop's questions and ends, and the postcard
// it prints (digit boxes, address, name, sender), its results and its
// refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "PrintFixture.h"
#include "app/OpMode.h"
#include "postal/PostalPort.h"
#include "printing/SearchPrint.h"

using namespace vok;
using namespace vok::test;

namespace {

// One character more than the 30 that go on an address line, so the break leaves a single
// character for the second line. In Shift-JIS it takes 62 bytes and still fits the item of 70.
const char* const kLong = "大阪府大阪市北区梅田一丁目二番三号四階五号室六七八九十一二三四";  // 31 characters

// The postcard window as the hand-over print meets it: what it was given.
struct FoundCards : NoPostal {
  std::vector<FoundCardRequest> asked;
  FoundCardValues showFoundCard(const FoundCardRequest& r) override {
    asked.push_back(r);
    return NoPostal::showFoundCard(r);
  }
};

// A document set up for the hand-over run, whose item numbers arrive as text. The leading blank in
// " 1" has to be accepted: the checks below see name 1, zip 2, address 3 and honorific 4, counted
// from 0. The line break in hgText separates the two sender lines.
struct HandOver : PrintDoc {
  FoundCards* cards = install(p.postal, std::make_unique<FoundCards>());
  explicit HandOver(std::vector<std::vector<std::string>> recs = {})
      : PrintDoc({4, 20, 8, 70, 6}, recs.empty() ? defaults() : recs) {
    p.hgRun = true;
    p.hgItemA = QStringLiteral(" 1");
    p.hgItemB = QStringLiteral(" 2");
    p.hgItemC = QStringLiteral(" 3");
    p.hgItemD = QStringLiteral(" 4");
    p.hgText = QStringLiteral("東京都港区1-1\r\n送り主");
  }
  // Static because it is called while the base class is still being built. Record 1 has a blank
  // honorific and a blank inside its address, record 2 an address too long for one line, record 3
  // a code without the hyphen.
  static std::vector<std::vector<std::string>> defaults() {
    return {{"1", sj("山田太郎"), "123-4567", sj("東京都千代田区 一丁目"), ""},
            {"2", "Smith", "12345", sj(kLong), sj("殿")},
            {"3", sj("田中一郎"), "1234567", sj("京都府"), sj("様")}};
  }

  struct At {
    double x, y;  // millimetres
    QString text;
    double size;
    QString font;
  };
  // Turns the recorded twips into millimetres and keeps the order of textItems; the digit test
  // counts on the digits coming first.
  std::vector<At> printedAt(size_t doc = 0) const {
    std::vector<At> out;
    for (const auto* it : textItems(doc))
      out.push_back({it->pos.x() / kTwipsPerMm, it->pos.y() / kTwipsPerMm, it->text, it->font.size, it->font.name});
    return out;
  }
};

bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

TEST(Postcard, DigitsGoIntoTheirBoxesWithOrWithoutTheHyphen) {
  struct Case {
    const char* zip;
    const char* digits;
  } cases[] = {{"123-4567", "1234567"}, {"1234567", "1234567"}, {"12345", "12345"}, {" 123-45 ", "12345"}};
  for (const Case& c : cases) {
    HandOver r({{"1", "a", c.zip, "x", ""}});
    ASSERT_EQ(printFoundLabel(r.p, 1), kFoundPrinted) << c.zip;
    const auto at = r.printedAt();
    const QString digits = QString::fromUtf8(c.digits);
    for (int k = 0; k < digits.size(); ++k) {
      const auto& d = at.at(static_cast<size_t>(k));
      EXPECT_EQ(d.text, digits.mid(k, 1)) << c.zip << " " << k;
      // Boxes are 7 mm apart with the digit 1.5 mm in, and from the fifth digit on 0.6 mm is
      // added: k = 0 gives 45, k = 4 gives 43.5 + 28 + 1.5 + 0.6 = 73.6.
      EXPECT_TRUE(near(d.x, 43.5 + 7 * k + 1.5 + (k >= 4 ? 0.6 : 0))) << c.zip << " " << k << " x " << d.x;
      EXPECT_TRUE(near(d.y, 16)) << d.y;
      EXPECT_EQ(d.size, 15);
      EXPECT_EQ(d.font, QStringLiteral("ＭＳ ゴシック"));
    }
    // Nothing else lands in the code row.
    for (size_t k = static_cast<size_t>(digits.size()); k < at.size(); ++k) EXPECT_GT(at[k].y, 50) << c.zip;
  }
}

TEST(Postcard, AddressNameAndSenderStandAtTheirPlaces) {
  HandOver r;
  ASSERT_EQ(printFoundLabel(r.p, 1), kFoundPrinted);
  std::vector<HandOver::At> rest;
  for (const auto& a : r.printedAt())
    if (a.y > 20) rest.push_back(a);
  ASSERT_EQ(rest.size(), 5u);
  const struct {
    double x, y;
    const char* text;
    double size;
  } want[] = {{25, 55, "東京都千代田区", 12},
              {25, 59.5, "一丁目", 12},
              {25, 70.5, "山田太郎   様", 15},
              {6, 125, "東京都港区1-1", 10},
              {6, -1, "送り主", 10}};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(rest[k].text, QString::fromUtf8(want[k].text)) << k;
    EXPECT_TRUE(near(rest[k].x, want[k].x)) << k << " x " << rest[k].x;
    // A y of -1 marks a place without a fixed value; that line is only required to stand below the
    // one before.
    if (want[k].y >= 0) {
      EXPECT_TRUE(near(rest[k].y, want[k].y)) << k << " y " << rest[k].y;
    }
    EXPECT_EQ(rest[k].size, want[k].size) << k;
  }
  EXPECT_GT(rest[4].y, rest[3].y) << "the sender's second line below its first";
  EXPECT_EQ(rest[0].font, QStringLiteral("ＭＳ Ｐ明朝"));
  EXPECT_EQ(r.rec->printed().size(), 1u);
  EXPECT_TRUE(r.messageTexts().contains(QStringLiteral("印刷終了しました")));
  EXPECT_EQ(r.p.opMode, OpMode::labelp);
  // The printer's settings are as before.
  EXPECT_EQ(printerOf(r.p).scaleMode(), PrintScale::Twips);
}

TEST(Postcard, AnHonorificOtherThanBlankFollowsTheNameAfterTwoBlanks) {
  HandOver r;
  ASSERT_EQ(printFoundLabel(r.p, 3), kFoundPrinted);
  bool seen = false;
  // Record 3 carries its own 様, set after two blanks; record 1, whose honorific is blank, gets 様
  // after three.
  for (const auto& a : r.printedAt()) seen = seen || a.text == QStringLiteral("田中一郎  様");
  EXPECT_TRUE(seen);
}

TEST(Postcard, PaperCancelledAndNoPrinterPrintNothing) {
  {
    HandOver r;
    r.okcanAnswers = {2};
    EXPECT_EQ(printFoundLabel(r.p, 3), kFoundNotPrinted);
    EXPECT_TRUE(r.rec->docs.empty());
    // The postcard window was shown with the items, the sender and the record.
    ASSERT_EQ(r.cards->asked.size(), 1u);
    const FoundCardRequest& c = r.cards->asked[0];
    EXPECT_EQ(c.items.zip, 2);
    EXPECT_EQ(c.items.name, 1);
    EXPECT_EQ(c.items.address, 3);
    EXPECT_EQ(c.items.honorific, 4);
    EXPECT_EQ(c.record, 3);
    EXPECT_EQ(c.senderText, QStringLiteral("東京都港区1-1\r\n送り主"));
  }
  {
    HandOver r;
    r.rec->unavailableText = QStringLiteral("none");
    EXPECT_EQ(printFoundLabel(r.p, 1), kFoundNoPrinter);
    EXPECT_TRUE(r.shown(QStringLiteral("プリンタエラー")));
    EXPECT_TRUE(r.messageTexts().contains(QStringLiteral("printerが検知されません")));
    EXPECT_TRUE(r.rec->docs.empty());
  }
}

TEST(Postcard, ALongAddressIsAskedAboutNamingTheRecord) {
  {
    HandOver r;
    ASSERT_EQ(printFoundLabel(r.p, 2), kFoundPrinted);
    ASSERT_EQ(r.yesNoAsked.size(), 1u);
    EXPECT_TRUE(r.yesNoAsked[0].startsWith(QStringLiteral("記録 2:") + QString::fromUtf8(kLong)));
    // Joining with a bar shows the break itself: 30 characters, then the remaining one, as
    // neighbouring texts.
    const QString all = r.printed().texts().join(u'|');
    EXPECT_TRUE(all.contains(QString::fromUtf8(kLong).left(30) + u'|' + QString::fromUtf8(kLong).mid(30)));
  }
  {
    // Cancel: nothing printed, no closing message, back to the search.
    HandOver r;
    // Set beforehand so that the check below shows the cancelled print ending in the search mode,
    // where a finished one ends in labelp.
    r.p.opMode = OpMode::srch;
    r.yesNo = {2};
    EXPECT_EQ(printFoundLabel(r.p, 2), kFoundNotPrinted);
    EXPECT_TRUE(r.rec->docs.empty());
    EXPECT_FALSE(printerOf(r.p).documentOpen());
    EXPECT_FALSE(r.messageTexts().contains(QStringLiteral("印刷終了しました")));
    EXPECT_EQ(r.progressClosed, 1);
    EXPECT_EQ(r.p.opMode, OpMode::srch);
  }
}

TEST(Postcard, APrinterFailureIsSaidAndNotCalledAnEnd) {
  HandOver r;
  r.rec->failAtCall = 3;
  // A failing printer call gives the same result as a missing printer; only the message tells them
  // apart. The document is neither left open nor counted as printed.
  EXPECT_EQ(printFoundLabel(r.p, 1), kFoundNoPrinter);
  EXPECT_TRUE(r.messageTexts().contains(QStringLiteral("プリンターエラーです")));
  EXPECT_FALSE(r.messageTexts().contains(QStringLiteral("印刷終了しました")));
  EXPECT_TRUE(r.rec->printed().empty());
  EXPECT_FALSE(printerOf(r.p).documentOpen());
}

TEST(SearchPrint, NoGoesOnWrapsAtTheEndAndCancelEnds) {
  HandOver r;
  // 7 is No and 2 is Cancel. 郎 is in records 1 and 3: No on 1 goes to 3, No on 3 reaches the end,
  // the wrap question gets its default answer, and the search comes back to 1, where Cancel ends
  // it.
  r.yesNo = {7, 7, 2};
  EXPECT_EQ(searchAndPrint(r.p, QStringLiteral("郎")), SearchPrintEnd::EndProgram);
  ASSERT_EQ(r.yesNoAsked.size(), 3u);
  EXPECT_EQ(r.yesNoAsked[0],
            QStringLiteral("見つかりました、印刷しますか。「いいえ」は次検索。行1 山田太郎 123-4567 東京都千代田区 一丁目"));
  EXPECT_TRUE(r.yesNoAsked[1].contains(QStringLiteral("行3 田中一郎")));
  EXPECT_EQ(r.okcanAsked, std::vector<QString>{QStringLiteral("最後まで検索しました。もう一度最初から検索します")});
  EXPECT_TRUE(r.yesNoAsked[2].contains(QStringLiteral("行1 ")));
  EXPECT_TRUE(r.rec->docs.empty());
}

TEST(SearchPrint, NotFoundAsksToSearchAgainOrEnds) {
  for (int answer : {1, 2}) {
    HandOver r;
    r.okcanAnswers = {answer};
    EXPECT_EQ(searchAndPrint(r.p, QStringLiteral("鈴木")),
              answer == 1 ? SearchPrintEnd::FocusText : SearchPrintEnd::EndProgram);
    EXPECT_EQ(r.okcanAsked,
              std::vector<QString>{QStringLiteral("見つかりませんでした。検索文字列を替えて再検索してください。")});
  }
  HandOver r;
  EXPECT_EQ(searchAndPrint(r.p, QStringLiteral("  ")), SearchPrintEnd::StayOpen);
  EXPECT_TRUE(r.okcanAsked.empty());
}

TEST(SearchPrint, YesPrintsTheFoundRecordCaseIgnored) {
  HandOver r;
  EXPECT_EQ(searchAndPrint(r.p, QStringLiteral("smi")), SearchPrintEnd::EndProgram);
  ASSERT_EQ(r.rec->printed().size(), 1u);
  EXPECT_TRUE(r.printed().texts().contains(QStringLiteral("Smith  殿")));
  ASSERT_EQ(r.cards->asked.size(), 1u);
  EXPECT_EQ(r.cards->asked[0].record, 2);

  // Declining the paper keeps the search window open, whereas Cancel at the found question ends
  // the program.
  HandOver c;
  c.okcanAnswers = {2};  // the paper question
  EXPECT_EQ(searchAndPrint(c.p, QStringLiteral("smi")), SearchPrintEnd::StayOpen);
  EXPECT_TRUE(c.rec->docs.empty());
}

TEST(SearchPrint, HandOverItemsOutsideTheLayoutAreRefused) {
  // The layout has five items, 0 to 4, so 5 is just past the end; 1.5 shows that the number must
  // be whole.
  for (const char* bad : {"5", "-1", "1.5", "300"}) {
    HandOver r;
    r.p.hgItemD = QString::fromUtf8(bad);
    EXPECT_EQ(searchAndPrint(r.p, QStringLiteral("郎")), SearchPrintEnd::StayOpen) << bad;
    EXPECT_TRUE(r.shown(QStringLiteral("項目番号の誤り"))) << bad;
    EXPECT_TRUE(r.yesNoAsked.empty()) << bad;
    // The print called directly makes the same check itself and does not rely on the search having
    // made it.
    EXPECT_EQ(printFoundLabel(r.p, 1), kFoundNotPrinted) << bad;
    EXPECT_TRUE(r.rec->docs.empty()) << bad;
  }
}

}  // namespace
