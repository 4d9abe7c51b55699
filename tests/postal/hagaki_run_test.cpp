// The horizontal postcard run from the window's "印刷実行": where each text of
// the card lands, the address split, the position question and the
// one-card mode, the four endings, and the faults it must not make (a card
// from a record that is gone, a correction left off the card, a printer
// failure taken for success).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>

#include "PostalFixture.h"
#include "app/OpMode.h"
#include "postal/HorizontalPostcard.h"
#include "store/DataFile.h"

using namespace vok;
using namespace vok::test;

namespace {

// Drives the postcard window as a user would: CardRun opens it on a small address file, a test
// fills its boxes and queues answers to the questions, and press clicks the print button. The run
// is over when press returns, so lastRun, the recorded documents, the questions asked and the
// messages can be read at once. Text9 is both input and result: it gives the record to start from
// and afterwards shows where the next run would start. Questions with no queued answer count as
// agreed to, and the one-card mode is on until a test clears Check1.
const QString kEnd = QStringLiteral("印刷終了しました");
const QString kPosition = QStringLiteral("印字位置は正しいですか？ＯＫﾎﾞﾀﾝで続行、ｷｬﾝｾﾙで再指定です");
const QString kSetUp = QStringLiteral("①プリンタの用紙設定をはがきに設定して②はがきをプリンタにセットしてください");

// The window is opened by the constructor, after the base has made the file and installed the
// postal windows, so w is ready for use in every test. PostalDoc's destructor deletes it.
struct CardRun : PostalDoc {
  frmHAGAKI* w = nullptr;
  explicit CardRun(std::vector<std::vector<std::string>> recs = {}) : PostalDoc(std::move(recs)) { w = open(); }
  void press() { QTest::mouseClick(w->Command2, Qt::LeftButton); }
  int positionQuestions() const {
    // Set-up and position questions land in the same list, so they are told apart by their full
    // text.
    return static_cast<int>(std::count(okcanAsked.begin(), okcanAsked.end(), kPosition));
  }
};

TEST(HagakiCard, EveryTextAtItsPlaceInItsFontAndSize) {
  CardRun r;
  // With the one-card mode off, a single press prints all three records.
  r.w->Check1->setChecked(false);
  r.w->RichTextBox1->setPlainText(QStringLiteral("東京都港区"));
  r.w->RichTextBox2->setPlainText(QStringLiteral("芝公園"));
  r.w->RichTextBox3->setPlainText(QStringLiteral("四丁目"));
  r.w->RichTextBox5->setPlainText(QStringLiteral("送り主"));
  r.w->RichTextBox4->setPlainText(QStringLiteral("1050011"));
  r.w->Text9->setText(QStringLiteral("1"));
  // The first answer goes to the set-up question, the second to the position question after the
  // first card. 1 is OK and 2 is Cancel.
  r.okcanAnswers = {1, 1};
  r.press();
  ASSERT_EQ(r.w->lastRun, PostcardRunEnd::Finished);
  ASSERT_EQ(r.rec->printed().size(), 3u) << "one document per card";
  const QString mincho = QStringLiteral("ＭＳ Ｐ明朝"), gothic = QStringLiteral("ＭＳ ゴシック");
  const struct {
    double x, y;
    const char* text;
    double size;
    bool gothic;
  } want[] = {{45, 16, "1", 15, true},     {52, 16, "2", 15, true},     {59, 16, "3", 15, true},
              {66, 16, "4", 15, true},     {73.6, 16, "5", 15, true},   {80.6, 16, "6", 15, true},
              {87.6, 16, "7", 15, true},   {25, 55, "東京都千代田区", 11, false}, {25, 59.5, "一丁目", 11, false},
              {25, 73.5, "山田太郎   様", 15, false}, {6, 121, "東京都港区", 10, false}, {6, 125, "芝公園", 10, false},
              {6, 129, "四丁目", 10, false}, {6, 133, "送り主", 10, false}, {6.5, 140.1, "1", 12, true},
              {10.5, 140.1, "0", 12, true}, {14.5, 140.1, "5", 12, true}, {18.5, 140.1, "0", 12, true},
              {23.1, 140.1, "0", 12, true}, {27.1, 140.1, "1", 12, true}, {31.1, 140.1, "1", 12, true}};
  const auto at = r.printedAt(0);
  // Asserted because the loop below reads want by the same index and would otherwise run past its
  // end.
  ASSERT_EQ(at.size(), std::size(want));
  for (size_t k = 0; k < at.size(); ++k) {
    EXPECT_EQ(at[k].text, QString::fromUtf8(want[k].text)) << k;
    // The recorder keeps twips, so dividing back to millimetres needs a small tolerance.
    EXPECT_TRUE(near(at[k].x, want[k].x)) << k << " x " << at[k].x;
    EXPECT_TRUE(near(at[k].y, want[k].y)) << k << " y " << at[k].y;
    EXPECT_EQ(at[k].size, want[k].size) << k;
    EXPECT_EQ(at[k].font, want[k].gothic ? gothic : mincho) << k;
  }
  // A filled honorific follows two blanks; a blank one is "   様".
  EXPECT_TRUE(r.docTexts(1).contains(QStringLiteral("Smith  殿")));
  EXPECT_TRUE(r.docTexts(2).contains(QStringLiteral("田中一郎   様")));
  EXPECT_EQ(r.positionQuestions(), 1) << "only after the first record of the range";
}

TEST(HagakiCard, TheChosenFontPrintsTheAddressNameAndSender) {
  CardRun r;
  r.w->Combo1->setEditText(QStringLiteral("ＭＳ ゴシック"));
  r.w->RichTextBox1->setPlainText(QStringLiteral("差出"));
  r.press();
  // The postal code digits are in the same gothic font by default, so the test can expect one font
  // for all texts of the card.
  for (const auto& a : r.printedAt(0)) EXPECT_EQ(a.font, QStringLiteral("ＭＳ ゴシック")) << a.text.toStdString();
  EXPECT_EQ(hagakiFont(QStringLiteral("既定")), QStringLiteral("ＭＳ Ｐ明朝"));
}

// Up to 30 characters print on one line. A longer address with no blank is cut after the
// thirtieth, but only once the user has been asked. A half-width blank decides the split ahead of
// a full-width one, even when the full-width one comes first.
TEST(HagakiCard, TheAddressIsSplitAtItsFirstBlankOrAskedAbout) {
  const QString thirty = QString::fromUtf8(kLong31).left(30);
  const QString forty = QStringLiteral("ああああああああああいいいいいいいいいいううううううううううええええ おおおおお");  // blank at 35
  struct Case {
    QString address;
    // 6 is yes, 7 is no and 2 is cancel. Yes and no give the same split, so only cancel stops the
    // card.
    std::vector<int> answers;  // msgYNC
    QStringList lines;         // the address lines printed
    bool asked;
    PostcardRunEnd end;
  } cases[] = {
      {thirty, {}, {thirty}, false, PostcardRunEnd::Finished},
      {QString::fromUtf8(kLong31), {6}, {thirty, QStringLiteral("四")}, true, PostcardRunEnd::Finished},
      {QString::fromUtf8(kLong31), {7}, {thirty, QStringLiteral("四")}, true, PostcardRunEnd::Finished},
      {QString::fromUtf8(kLong31), {2}, {}, true, PostcardRunEnd::LongAddressCancelled},
      {forty, {}, {forty.left(34), QStringLiteral("おおおおお")}, false, PostcardRunEnd::Finished},
      {QStringLiteral("京都府　京都市"), {}, {QStringLiteral("京都府"), QStringLiteral("京都市")}, false,
       PostcardRunEnd::Finished},
      {QStringLiteral("京都府　京都市 中京区"), {}, {QStringLiteral("京都府　京都市"), QStringLiteral("中京区")}, false,
       PostcardRunEnd::Finished},
  };
  for (const Case& c : cases) {
    const std::string address = c.address.toStdString();
    // The address is put in record 2, the last one, so the run ends as Finished even in one-card
    // mode, and the number in the question shows that the right record is named.
    CardRun r({{"1", "a", "", "", ""}, {"2", "b", "", sj(address.c_str()), ""}});
    r.w->Text9->setText(QStringLiteral("2"));
    r.yesNo.assign(c.answers.begin(), c.answers.end());
    r.press();
    EXPECT_EQ(r.w->lastRun, c.end) << address;
    EXPECT_EQ(r.yesNoAsked.size(), c.asked ? 1u : 0u) << address;
    if (c.asked) {
      EXPECT_EQ(r.yesNoAsked[0], QStringLiteral("記録 2:") + c.address +
                                     QStringLiteral("\r住所が長すぎるので強制的に２行に分割して印字します。分割点を"
                                                    "コントロールしたい場合は半角スペースを挿入して下さい."))
          << address;
    }
    // The question comes before anything is sent to the printer, so a cancel leaves no document at
    // all. The closing message is still shown.
    if (c.end == PostcardRunEnd::LongAddressCancelled) {
      EXPECT_TRUE(r.rec->docs.empty()) << address;
      EXPECT_TRUE(r.messageTexts().contains(kEnd));
      EXPECT_EQ(r.w->Text9->text(), QStringLiteral("2")) << "on the record with the long address";
      continue;
    }
    // The name also starts at 25 mm but is 15 points, so the size is needed to pick out the
    // address lines.
    QStringList lines;
    for (const auto& at : r.printedAt(0))
      if (near(at.x, 25) && at.size == 11) lines << at.text;
    EXPECT_EQ(lines, c.lines) << address;
  }
}

TEST(HagakiRun, ThePositionQuestionComesAfterTheFirstRecordOrEveryCard) {
  {
    // Started at a later record with one card off: never asked.
    CardRun r;
    r.w->Check1->setChecked(false);
    r.w->Text9->setText(QStringLiteral("3"));
    r.press();
    EXPECT_EQ(r.positionQuestions(), 0);
    EXPECT_EQ(r.rec->printed().size(), 1u);
    // A number the run writes has a leading blank. 4 is one past the last record.
    EXPECT_EQ(r.w->Text9->text(), QStringLiteral(" 4"));
    EXPECT_EQ(r.messageTexts(), QStringList{kEnd});
  }
  {
    // Cancel at the question: the card just printed may go again.
    CardRun r;
    // OK to the set-up question, then Cancel to the position question. The start box keeps the
    // typed "1" without a leading blank, since the run did not move on.
    r.okcanAnswers = {1, 2};
    r.press();
    EXPECT_EQ(r.w->lastRun, PostcardRunEnd::PositionCancelled);
    EXPECT_EQ(r.w->Text9->text(), QStringLiteral("1"));
    EXPECT_EQ(r.rec->printed().size(), 1u);
    EXPECT_TRUE(r.messages.empty());
  }
  {
    // One card per press: OK moves on and the focus waits on the button; the
    // next press asks the set-up question again; the last card ends the run.
    CardRun r;
    r.press();
    EXPECT_EQ(r.w->lastRun, PostcardRunEnd::NextCard);
    EXPECT_EQ(r.w->Text9->text(), QStringLiteral(" 2"));
    EXPECT_EQ(QApplication::focusWidget(), r.w->Command2);
    EXPECT_TRUE(r.messages.empty());
    r.press();
    r.press();
    EXPECT_EQ(r.w->lastRun, PostcardRunEnd::Finished);
    EXPECT_EQ(r.w->Text9->text(), QStringLiteral(" 4"));
    // Each press is a run of its own, so three cards bring three set-up questions, but the closing
    // message comes only once, after the last card.
    EXPECT_EQ(std::count(r.okcanAsked.begin(), r.okcanAsked.end(), kSetUp), 3);
    EXPECT_EQ(r.positionQuestions(), 3);
    EXPECT_EQ(r.messageTexts(), QStringList{kEnd});
    EXPECT_EQ(r.rec->printed().size(), 3u);
  }
}

TEST(HagakiRun, EveryEndingPutsThePrinterBackAndClosesTheProgress) {
  struct Case {
    const char* name;
    std::vector<int> okcan, ync;
    bool oneCard;
    PostcardRunEnd end;
  } cases[] = {
      {"finished", {1, 1}, {}, false, PostcardRunEnd::Finished},
      {"long address cancelled", {1}, {2}, false, PostcardRunEnd::LongAddressCancelled},
      {"position cancelled", {1, 2}, {}, false, PostcardRunEnd::PositionCancelled},
      {"next card", {1, 1}, {}, true, PostcardRunEnd::NextCard},
  };
  for (const Case& c : cases) {
    // The first record carries the 31-character address, so the long-address question comes up
    // before the first card. That is why its cancel case needs just one OK/Cancel answer.
    CardRun r({{"1", "a", "1", sj(kLong31), ""}, {"2", "b", "2", "x", ""}});
    Printer& pr = printerOf(r.p);
    // Neither this font nor 9 points is used on the card, so finding them again afterwards shows
    // that the run restored the printer's settings.
    pr.setFontName(QStringLiteral("ＭＳ 明朝"));
    pr.setFontSize(9);
    r.w->Check1->setChecked(c.oneCard);
    r.okcanAnswers.assign(c.okcan.begin(), c.okcan.end());
    r.yesNo.assign(c.ync.begin(), c.ync.end());
    r.press();
    EXPECT_EQ(r.w->lastRun, c.end) << c.name;
    EXPECT_EQ(pr.scaleMode(), PrintScale::Twips) << c.name;
    EXPECT_EQ(pr.fontName(), QStringLiteral("ＭＳ 明朝")) << c.name;
    EXPECT_EQ(pr.fontSize(), 9) << c.name;
    EXPECT_FALSE(pr.documentOpen()) << c.name;
    // Comparing the whole list also catches a progress window shown twice.
    EXPECT_EQ(r.progressShown, std::vector<QString>{QStringLiteral("ラベル印刷中。中止の際はＥＳＣを－－－")}) << c.name;
    EXPECT_EQ(r.progressClosed, 1) << c.name;
    EXPECT_EQ(r.p.opMode, OpMode::labelp) << c.name;
  }
}

TEST(HagakiRun, NoCardComesFromARecordThatIsGone) {
  CardRun r;
  r.w->Check1->setChecked(false);
  // The file loses its last record after the window has opened.
  ASSERT_EQ(r.w->printLastREC, 3);
  // The window still holds 3 as the last record, so the run has to look at the file itself. It
  // prints two cards, ends normally and leaves the start at 3, the first number with no record.
  ASSERT_TRUE(QFile::resize(r.data, 2 * r.recLen));
  r.press();
  EXPECT_EQ(r.w->lastRun, PostcardRunEnd::Finished);
  ASSERT_EQ(r.rec->printed().size(), 2u);
  EXPECT_TRUE(r.docTexts(1).contains(QStringLiteral("Smith  殿")));
  EXPECT_EQ(r.messageTexts(), QStringList{kEnd});
  EXPECT_EQ(r.w->Text9->text(), QStringLiteral(" 3"));
}

TEST(HagakiRun, ACorrectionJustTypedIsOnTheCard) {
  CardRun r;
  RecordStore& s = r.p.store;
  s.curREC = 1;
  Bytes& row = s.curRow();
  // The name takes bytes 4 to 23, after the 4-byte item 0. Six letters and 14 blanks keep it at 20
  // bytes, so the later items do not shift. The test changes only the row in memory and does not
  // write it to the file.
  row.replace(4, 20, std::string("Suzuki") + std::string(14, ' '));
  r.press();
  EXPECT_TRUE(r.docTexts(0).contains(QStringLiteral("Suzuki   様")));
}

TEST(HagakiRun, APrinterFailureIsSaidOnceAndEndsTheRun) {
  {
    CardRun r;
    // The run must go on to the second card without another press for the failure to fall there.
    r.w->Check1->setChecked(false);
    r.rec->failAtCall = 12;  // during the second card
    r.press();
    EXPECT_EQ(r.w->lastRun, PostcardRunEnd::PrinterFailed);
    EXPECT_EQ(r.messageTexts(), QStringList{QStringLiteral("プリンターエラーです")});
    // Only the first card counts as printed; the one being printed at the failure does not.
    EXPECT_EQ(r.rec->printed().size(), 1u);
    EXPECT_EQ(r.progressClosed, 1);
    EXPECT_EQ(printerOf(r.p).scaleMode(), PrintScale::Twips);
    EXPECT_FALSE(printerOf(r.p).documentOpen());
  }
  {
    CardRun r;
    r.rec->unavailableText = QStringLiteral("none");
    r.press();
    // A run that never starts shows no progress window and makes no document, whether the printer
    // is absent or the set-up question is cancelled. Only the absent printer brings a message that
    // is checked here.
    EXPECT_EQ(r.w->lastRun, PostcardRunEnd::NotStarted);
    EXPECT_EQ(r.messageTexts(), QStringList{QStringLiteral("printerが検知されません")});
    EXPECT_TRUE(r.rec->docs.empty());
    EXPECT_TRUE(r.progressShown.empty());
  }
  {
    CardRun r;
    r.okcanAnswers = {2};  // the set-up question
    r.press();
    EXPECT_EQ(r.w->lastRun, PostcardRunEnd::NotStarted);
    EXPECT_TRUE(r.rec->docs.empty());
    EXPECT_TRUE(r.progressShown.empty());
  }
}

}  // namespace
