// The horizontal postcard window by real keys and clicks: the checks before
// a run, the openings by the label command and by the hand-over run, the
// presets and the settings file, Esc, and what it speaks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "PostalFixture.h"
#include "platform/Clock.h"
#include "postal/PostalPort.h"
#include "postal/PostcardFile.h"
#include "printing/AddressLabels.h"
#include "speech/MessageBoxes.h"
#include "speech/Talk.h"

using namespace vok;
using namespace vok::test;

namespace {

const QString kWindowSetUp = QStringLiteral("①プリンタの用紙設定をはがきに設定して②はがきをプリンタにセットしてください");

struct Win : PostalDoc {
  frmHAGAKI* w = nullptr;
  explicit Win(std::vector<std::vector<std::string>> recs = {}) : PostalDoc(std::move(recs)) {}
  void press() { QTest::mouseClick(w->Command2, Qt::LeftButton); }
  static QWidget* focus() { return QApplication::focusWidget(); }
  // A click on an option's round mark (its middle may lie past its caption).
  static void choose(QRadioButton* o) { QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(8, o->height() / 2)); }
  static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(focus(), static_cast<Qt::Key>(k), m);
  }
};

// Speech on the clipboard route with a clock that moves on at each reading.
struct Spoken : Win {
  double now = 1000;
  Spoken() {
    fakeOutside(p).clock = [this] { return now += 1; };
    clipClear();
  }
  static QString said() { return clipText().value_or(QString()); }
};

// A test of its own for each box and value: each opens the window anew.
struct HagakiCheck {
  const char* box;
  const char* value;
  bool passes;
  const char* after = nullptr;  // the box's text after the check
};
class HagakiChecks : public ::testing::TestWithParam<HagakiCheck> {};

TEST_P(HagakiChecks, TheChecksRefuseWithABeepAndTheFocusOnTheBox) {
  const HagakiCheck& c = GetParam();
  Win t;
  t.w = t.open();
  QWidget* box = t.w->findChild<QWidget*>(QString::fromLatin1(c.box));
  ASSERT_NE(box, nullptr) << c.box;
  if (auto* l = qobject_cast<QLineEdit*>(box))
    l->setText(QString::fromUtf8(c.value));
  else
    static_cast<QPlainTextEdit*>(box)->setPlainText(QString::fromUtf8(c.value));
  t.okcanAnswers = {2};  // no card: the set-up question is cancelled
  t.press();
  if (c.passes) {
    EXPECT_EQ(t.beeps, 0);
    EXPECT_EQ(t.okcanAsked, std::vector<QString>{kWindowSetUp});
  } else {
    EXPECT_EQ(t.beeps, 1);
    EXPECT_EQ(Win::focus(), box);
    EXPECT_TRUE(t.okcanAsked.empty());
    EXPECT_TRUE(t.messages.empty());
  }
  if (c.after) {
    EXPECT_EQ(t.w->RichTextBox4->toPlainText(), QString::fromUtf8(c.after));
  }
  EXPECT_TRUE(t.rec->docs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    HagakiWindow, HagakiChecks,
    ::testing::Values(HagakiCheck{"Text8", "4", true}, HagakiCheck{"Text8", "5", false},
                      HagakiCheck{"Text5", "-1", false}, HagakiCheck{"Text1", "49.9", false},
                      HagakiCheck{"Text1", "50", true}, HagakiCheck{"Text1", "200", true},
                      HagakiCheck{"Text1", "200.1", false}, HagakiCheck{"Text1", "", false},
                      HagakiCheck{"Text2", "", true}, HagakiCheck{"Text3", "100.5", false},
                      HagakiCheck{"Text4", "-10", true}, HagakiCheck{"Text4", "30", true},
                      HagakiCheck{"Text4", "31", false}, HagakiCheck{"RichTextBox4", "123-4567", true, "1234567"},
                      HagakiCheck{"RichTextBox4", "１２３－４５６７", true, "1234567"},
                      HagakiCheck{"RichTextBox4", "12345678", false, "12345678"}, HagakiCheck{"Text9", "0", false},
                      HagakiCheck{"Text9", "3", true}, HagakiCheck{"Text9", "4", false}),
    [](const ::testing::TestParamInfo<HagakiCheck>& i) { return boxCaseName(i.param.box, i.param.value); });

TEST(HagakiWindow, AFileWithoutRecordsFailsTheNextRecordCheck) {
  Win t({{"1", "a", "", "", ""}});
  ASSERT_TRUE(QFile::resize(t.data, 0));
  t.Doc::open();
  t.w = t.open();
  EXPECT_EQ(t.w->printLastREC, 0);
  for (const char* next : {"0", "1"}) {
    t.w->Text9->setText(QString::fromLatin1(next));
    t.press();
    EXPECT_EQ(Win::focus(), t.w->Text9) << next;
  }
  EXPECT_EQ(t.beeps, 2);
  EXPECT_TRUE(t.okcanAsked.empty());
}

TEST(HagakiWindow, TheLabelCommandFillsTheItemBoxesAndKeepsTheNextRecord) {
  Win t;
  t.tinAnswers = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                  QStringLiteral("0")};
  EXPECT_EQ(printLabels(t.p), PrintOutcome::Postcards);
  t.w = frmHAGAKI::existing(t.p);
  ASSERT_NE(t.w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.w, test::kWaitMs));
  EXPECT_EQ(t.w->windowTitle(), QStringLiteral("ZIP位置と差出人"));
  EXPECT_EQ(t.w->Text5->text(), QStringLiteral(" 2"));  // postal code
  EXPECT_EQ(t.w->Text6->text(), QStringLiteral(" 1"));  // name
  EXPECT_EQ(t.w->Text7->text(), QStringLiteral(" 3"));  // address
  EXPECT_EQ(t.w->Text8->text(), QStringLiteral(" 4"));  // honorific
  EXPECT_EQ(t.w->Text9->text(), QStringLiteral("1"));
  EXPECT_EQ(Win::focus(), t.w->Option1);
  EXPECT_EQ(t.w->Combo1->currentText(), QStringLiteral("既定"));
  EXPECT_EQ(t.w->Combo1->itemText(0), printFontNames().value(0));
  EXPECT_TRUE(t.w->Check1->isChecked());
  EXPECT_EQ(t.beeps, 0);
  EXPECT_TRUE(t.rec->docs.empty());

  // A second command while the window is open keeps the next record.
  t.w->Text9->setText(QStringLiteral("3"));
  t.tinAnswers = {QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"),
                  QStringLiteral("0")};
  printLabels(t.p);
  EXPECT_EQ(t.w->Text5->text(), QStringLiteral(" 3"));
  EXPECT_EQ(t.w->Text6->text(), QStringLiteral(" 4"));
  EXPECT_EQ(t.w->Text9->text(), QStringLiteral("3"));
}

TEST(HagakiWindow, AMarkedRangeOfRecordsIsThePrintRange) {
  Win t;
  t.p.store.rangeMode = 2;
  t.p.store.rangeFirstREC = 3;  // marked upwards
  t.p.store.rangeLastREC = 2;
  t.w = t.open();
  EXPECT_EQ(t.w->Text9->text(), QStringLiteral("2"));
  EXPECT_EQ(t.w->printFirstREC, 2);
  EXPECT_EQ(t.w->printLastREC, 3);
  t.w->Check1->setChecked(false);
  t.w->Text9->setText(QStringLiteral("1"));
  t.press();
  EXPECT_EQ(t.beeps, 1) << "outside the range";
  t.w->Text9->setText(QStringLiteral("2"));
  t.press();
  EXPECT_EQ(t.rec->printed().size(), 2u);
}

TEST(HagakiWindow, TheHandOverOpeningShowsTheFoundRecordInTheTallBox) {
  Win t;
  const FoundCardValues v =
      t.p.postal->showFoundCard({{2, 1, 3, 4}, QStringLiteral("  東京都港区\r\n送り主 "), 3});
  t.w = frmHAGAKI::existing(t.p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.w, test::kWaitMs));
  EXPECT_EQ(v.frames, plainCardFrames());
  EXPECT_EQ(v.nextRecord, QStringLiteral(" 3"));
  EXPECT_EQ(v.senderText.split(u'\n').size(), 2);
  EXPECT_TRUE(t.w->handOverLayout());
  EXPECT_EQ(t.w->Text9->text(), QStringLiteral(" 3"));
  EXPECT_EQ(t.w->Text5->text(), QStringLiteral(" 2"));
  EXPECT_EQ(t.w->RichTextBox1->height(), 5 * t.w->RichTextBox2->height());
  for (QPlainTextEdit* b : {t.w->RichTextBox2, t.w->RichTextBox3, t.w->RichTextBox4}) EXPECT_FALSE(b->isVisible());
  // The tall box takes a line break; the other sender boxes refuse one.
  t.w->RichTextBox1->setFocus();
  Win::key(Qt::Key_Return);
  EXPECT_EQ(t.beeps, 0);
  EXPECT_EQ(t.w->RichTextBox1->toPlainText().count(u'\n'), 2);
  t.w->RichTextBox5->setFocus();
  Win::key(Qt::Key_Return);
  EXPECT_EQ(t.beeps, 1);
  EXPECT_TRUE(t.w->RichTextBox5->toPlainText().isEmpty());

  // The fallback without the window: the plain card's positions.
  Win f;
  f.p.postal.reset();
  const FoundCardValues d = f.p.postal->showFoundCard({{2, 1, 3, 4}, QStringLiteral(" 送り主 "), 7});
  EXPECT_EQ(d.frames, plainCardFrames());
  EXPECT_EQ(d.nextRecord, QStringLiteral(" 7"));
  EXPECT_EQ(d.senderText, QStringLiteral("送り主"));
}

TEST(HagakiWindow, EscapeClosesRefreshesAndTheNextOpeningStartsAnew) {
  Win t;
  t.w = t.open();
  t.w->Text9->setText(QStringLiteral("3"));
  Win::key(Qt::Key_Escape);
  EXPECT_FALSE(t.w->isVisible());
  EXPECT_FALSE(t.w->loaded());
  EXPECT_EQ(t.refreshed, std::vector<int>{0}) << "the marked range goes";
  t.w = t.open();
  EXPECT_EQ(t.w->Text9->text(), QStringLiteral("1"));
}

TEST(HagakiWindow, PresetsFillThePositionsOnly) {
  Win t;
  t.w = t.open();
  t.w->RichTextBox1->setPlainText(QStringLiteral("差出"));
  Win::choose(t.w->Option2);
  EXPECT_EQ(t.w->Text1->text(), QStringLiteral("126"));
  EXPECT_EQ(t.w->RichTextBox1->toPlainText(), QStringLiteral("差出"));
  Win::choose(t.w->Option1);
  EXPECT_EQ(t.w->Text1->text(), QStringLiteral("137"));
}

TEST(HagakiWindow, TheSettingsFileBySaveAndRead) {
  Win t;
  t.w = t.open();
  // No file: a beep, no box changes.
  t.w->Text1->setText(QStringLiteral("140"));
  Win::choose(t.w->Option3);
  EXPECT_EQ(t.beeps, 1);
  EXPECT_EQ(t.w->Text1->text(), QStringLiteral("140"));

  t.w->Text2->setText(QStringLiteral("15"));
  t.w->RichTextBox1->setPlainText(QStringLiteral("東京都,港区"));
  t.w->RichTextBox4->setPlainText(QStringLiteral("105-0011"));
  t.w->RichTextBox5->setPlainText(QStringLiteral("\"送り主"));
  QTest::mouseClick(t.w->Command4, Qt::LeftButton);
  EXPECT_EQ(readBytes(postcardSettingsPath(t.p)),
            "140\r\n15\r\n43.5\r\n6\r\n" + sj("東京都,港区") + "\r\n\r\n\r\n105-0011\r\n\"" + sj("送り主") + "\r\n");
  Win::choose(t.w->Option1);
  t.w->RichTextBox1->clear();
  t.w->RichTextBox5->clear();
  Win::choose(t.w->Option3);
  EXPECT_EQ(t.beeps, 1);
  EXPECT_EQ(t.w->Text1->text(), QStringLiteral("140"));
  EXPECT_EQ(t.w->Text2->text(), QStringLiteral("15"));
  EXPECT_EQ(t.w->RichTextBox1->toPlainText(), QStringLiteral("東京都,港区"));
  EXPECT_EQ(t.w->RichTextBox5->toPlainText(), QStringLiteral("\"送り主"));

  // A folder that cannot be written: said, and the window goes on.
  t.p.appDir = t.path(QStringLiteral("gone/"));
  QTest::mouseClick(t.w->Command4, Qt::LeftButton);
  EXPECT_EQ(t.messages, (std::vector<std::pair<QString, QString>>{
                            {QStringLiteral("書き込み時にエラーが出ました。") + postcardSettingsPath(t.p) +
                                 QStringLiteral(" に設定を保存できません。ﾌｧｲﾙかﾌｫﾙﾀﾞが見つかりません。"),
                             QStringLiteral("書き込みエラー")}}));
  EXPECT_TRUE(t.w->isVisible());
  t.okcanAnswers = {2};
  t.press();
  EXPECT_EQ(t.okcanAsked, std::vector<QString>{kWindowSetUp});
}

TEST(HagakiWindow, ItSpeaksTypingTheBlankLineAndItsDescription) {
  Spoken t;
  t.p.talkLevel = 1;
  t.w = t.open();
  {
    SpeechOff quiet(t.p);
    t.w->Text1->clear();
  }
  t.w->Text1->setFocus();
  const char* want[] = {"1", "13", "137"};
  for (int k = 0; k < 3; ++k) {
    QTest::keyClick(t.w->Text1, static_cast<char>("137"[k]));
    EXPECT_EQ(Spoken::said(), QString::fromLatin1(want[k]));
  }
  t.w->RichTextBox2->setFocus();
  Win::key(Qt::Key_Up);
  EXPECT_EQ(Spoken::said(), QStringLiteral("空行"));
  Win::key(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  const QString help = Spoken::said();
  EXPECT_TRUE(help.startsWith(QStringLiteral("ZIP位置と差出人。官製はがきに宛先の郵便番号コード"))) << help.toStdString();
  EXPECT_TRUE(help.endsWith(QStringLiteral("印刷実行ボタンでプリンタ設定確認メッセージが出て、印刷が始まります。")));
  // Shift by itself speaks the box; a selection by Shift+Right speaks the
  // characters, and the release of the Shift held for it nothing more.
  t.w->RichTextBox2->setPlainText(QStringLiteral("芝公園"));
  Win::key(Qt::Key_Shift);
  EXPECT_EQ(Spoken::said(), QStringLiteral("芝公園"));
  for (int k = 0; k < 2; ++k) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::sendEvent(t.w->RichTextBox2, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::sendEvent(t.w->RichTextBox2, &release);
  }
  EXPECT_EQ(Spoken::said(), QStringLiteral("芝公。ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."));
  QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(t.w->RichTextBox2, &shiftUp);
  EXPECT_EQ(Spoken::said(), QStringLiteral("芝公。ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."));
  Win::key(Qt::Key_F12);
  EXPECT_FALSE(Spoken::said().isEmpty());
  EXPECT_NE(Spoken::said(), QStringLiteral("芝公園")) << "F12 speaks the caret's line";
  t.w->Command2->setFocus();
  EXPECT_EQ(Spoken::said(), QStringLiteral("記録1印刷実行　コマンドボタン"));
}

// The label command's questions answered by keys in the real boxes, each
// once its opening is heard, as a user by ear does; 0 across opens the
// window. What the user hears last is the window's first stop, the chosen
// card type by its state and kind, not a bare item number the command
// wrote, also when the speech interval would drop the stop.
TEST(HagakiWindow, OpenedByTheLabelCommandItSaysItsFirstStopAfterTheItemNumbers) {
  for (const double interval : {0.0, 1.0}) {
    PostalDoc t;
    installDialogWindows(t.p);
    t.p.talkLevel = 1;
    t.p.talkInterval = interval;
    // A clock that moves on a little at each reading: a wait for the
    // interval ends, and what is said together stays within it.
    double now = 1000;
    fakeOutside(t.p).clock = [&now] { return now += 0.01; };
    QStringList heard;
    QObject ear;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &ear, [&heard] {
      const QString s = QGuiApplication::clipboard()->text();
      if (!s.isEmpty()) heard << s;
    });
    QStringList answers = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                           QStringLiteral("0")};
    // A box is answered once something new holds its title: its opening.
    QPointer<QWidget> answered;
    qsizetype heardBefore = 0;
    QTimer hand;
    hand.setInterval(5);
    QObject::connect(&hand, &QTimer::timeout, [&] {
      auto* box = qobject_cast<frmTin*>(QApplication::activeModalWidget());
      if (!box || box == answered || !box->isActiveWindow() || answers.isEmpty() || heard.size() <= heardBefore ||
          !heard.last().contains(box->windowTitle()))
        return;
      answered = box;
      heardBefore = heard.size();
      QTest::keyClicks(box->Text1, answers.takeFirst());
      QTest::keyClick(box->Text1, Qt::Key_Return);
    });
    hand.start();
    EXPECT_EQ(printLabels(t.p), PrintOutcome::Postcards) << interval;
    hand.stop();
    EXPECT_TRUE(answers.isEmpty()) << interval;
    frmHAGAKI* w = frmHAGAKI::existing(t.p);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    const QString first = QStringLiteral("オン､普通葉書ｵﾌﾟｼｮﾝﾎﾞﾀﾝ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty() && heard.last() == first; }, test::kWaitMs))
        << interval << ": " << heard.join(u'|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->Option1) << interval;
  }
}

}  // namespace
