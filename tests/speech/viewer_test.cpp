// The text viewer by real keys: find in several spellings, the wrap
// question, printing a selection, result files shown modal, and the
// frequency tally stopped from the viewer.
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "PdfText.h"
#include "SpeechFixture.h"
#include "app/OpMode.h"
#include "platform/Codec.h"
#include "platform/Printer.h"
#include "store/Rewrite.h"
#include "platform/Twips.h"
#include "printing/PrintingState.h"
#include "speech/TextForms.h"
#include "speech/TextViewer.h"
#include "speech/WindowRelease.h"

namespace vok::test {
namespace {

class ViewerTest : public SpeechTest {
 protected:
  ModalDriver driver;
  RecordingMainWindow* mw = install(p.mainWindow, std::make_unique<RecordingMainWindow>(p));
  frmHelp* v = nullptr;

  void SetUp() override {
    SpeechTest::SetUp();
    p.talkOut = 1;
    tick = 1;
  }
  void TearDown() override {
    delete frmHelp::loaded(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SpeechTest::TearDown();
  }
  void show(const QString& text) {
    v = frmHelp::instance(p);
    v->setText(text);
    v->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v, test::kWaitMs));
  }
  // Types the word into the word box and presses 検索 by keys.
  void findWord(const QString& w) {
    v->Text1->setFocus();
    QTest::keyClick(v->Text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(v->Text1, Qt::Key_Delete);
    for (QChar ch : w) QTest::sendKeyEvent(QTest::Click, v->Text1, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    findAgain();
  }
  void findAgain() {
    v->Command1->setFocus();
    QTest::keyClick(v->Command1, Qt::Key_Return);
  }
  QString selected() const { return v->RichTextBox1->textCursor().selectedText(); }
  int caret() const { return v->RichTextBox1->textCursor().selectionStart(); }
};

TEST_F(ViewerTest, FindTriesTheSpellingsInOrder) {
  struct Case {
    const char* text;
    const char* word;
    int at;  // LF position of the selection
    const char* selected;
  } cases[] = {
      {"abc xyz ABC", "ABC", 8, "ABC"},             // the exact form wins over an earlier variant
      {"xx ABC", "abc", 3, "ABC"},                  // lower case finds upper
      {"xx Tokyo Station", "tokyo station", 3, "Tokyo Station"},  // each word capitalised
      {"データ カタカナ", "かたかな", 4, "カタカナ"},  // hiragana finds katakana
      {"ひらがな", "ヒラ", 0, "ひら"},                 // and katakana hiragana
      {"番号１２３", "123", 2, "１２３"},            // half-width finds full-width
      {"ｶﾞｯｺｳ", "ガッコウ", 0, "ｶﾞｯｺｳ"},            // full-width finds half-width, longer
      {"ガッコウ", "ｶﾞｯｺｳ", 0, "ガッコウ"},          // and half-width full-width, shorter
      {"一\r\n二\r\n三四", "四", 5, "四"},           // positions over CR LF lines
  };
  for (const Case& c : cases) {
    show(QString::fromUtf8(c.text));
    v->findFrom = 0;
    findWord(QString::fromUtf8(c.word));
    EXPECT_EQ(caret(), c.at) << c.text;
    EXPECT_EQ(selected(), QString::fromUtf8(c.selected)) << c.text;
    EXPECT_EQ(QApplication::focusWidget(), v->RichTextBox1);
  }
}

TEST_F(ViewerTest, NextFindStartsAfterTheTextFoundWhateverTheCaret) {
  show(QStringLiteral("ｶﾞｶﾞ ガ ｶﾞ"));
  findWord(QStringLiteral("ガ"));  // found as ｶﾞ: two characters
  EXPECT_EQ(caret(), 5);          // the exact form comes first
  EXPECT_EQ(selected(), QStringLiteral("ガ"));
  EXPECT_EQ(v->findFrom, 7);
  // The user moves the caret back to the start: the find goes on from
  // where it left off.
  QTest::keyClick(v->RichTextBox1, Qt::Key_Home, Qt::ControlModifier);
  findWord(QStringLiteral("ｶﾞ"));
  EXPECT_EQ(caret(), 7);
  EXPECT_EQ(selected(), QStringLiteral("ｶﾞ"));
  EXPECT_EQ(v->findFrom, 0);  // reached the end: the next find starts at the top
  findWord(QStringLiteral("ガ"));
  EXPECT_EQ(caret(), 5);
}

TEST_F(ViewerTest, WrapQuestionAnsweredByKeys) {
  show(QStringLiteral("猫と犬と猫とり"));
  findWord(QStringLiteral("猫"));
  findWord(QStringLiteral("猫"));
  EXPECT_EQ(caret(), 4);
  EXPECT_EQ(v->findFrom, 6);
  // Nothing after the last one: OK restarts at the top.
  QString asked;
  driver.whenShown([&asked](QWidget* box) {
    asked = box->windowTitle();
    QTest::keyClick(ModalDriver::keyTarget(box), Qt::Key_Return);
  });
  findAgain();
  EXPECT_EQ(asked, QStringLiteral("最初から再検索"));
  EXPECT_EQ(caret(), 0);
  EXPECT_EQ(selected(), QStringLiteral("猫"));
  // A word that is nowhere: Cancel puts the focus into the word box.
  driver.whenShown([](QWidget* box) { QTest::keyClick(ModalDriver::keyTarget(box), Qt::Key_Escape); });
  findWord(QStringLiteral("鳥"));
  EXPECT_EQ(v->focusWidget(), v->Text1);
  EXPECT_EQ(v->findFrom, 1);
  // An empty pane asks as well; OK asks again, Cancel ends.
  show(QString());
  int asks = 0;
  std::function<void(QWidget*)> answer = [&](QWidget* box) {
    ++asks;
    if (asks == 1) {
      driver.whenShown(answer);
      QTest::keyClick(ModalDriver::keyTarget(box), Qt::Key_Return);
    } else {
      QTest::keyClick(ModalDriver::keyTarget(box), Qt::Key_Escape);
    }
  };
  driver.whenShown(answer);
  findWord(QStringLiteral("x"));
  EXPECT_EQ(asks, 2);
}

TEST_F(ViewerTest, BlankWordMatchesInPlace) {
  show(QStringLiteral("abcdef"));
  v->findFrom = 3;
  findWord(QString());
  EXPECT_EQ(caret(), 2);
  EXPECT_EQ(selected(), QString());
  EXPECT_EQ(v->findFrom, 3);
}

TEST_F(ViewerTest, PrintsTheSelectionOrTheWholeText) {
  const QString pdf = tp.path(QStringLiteral("viewer.pdf"));
  setPrintBackend(p, makeQtPrintBackend(pdf, openWholeFile));
  installPrinting(p);  // the viewer prints through the print port
  show(QStringLiteral("first line\r\nsecond line\r\nthird line"));
  v->RichTextBox1->setFocus();
  QTest::keyClick(v->RichTextBox1, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(v->RichTextBox1, Qt::Key_Down);
  QTest::keyClick(v->RichTextBox1, Qt::Key_End, Qt::ShiftModifier);
  v->Command2->setFocus();
  QTest::keyClick(v->Command2, Qt::Key_Return);
  EXPECT_EQ(pdfLines(pdf, 1, false), QStringList{"second line"});

  QTextCursor c = v->RichTextBox1->textCursor();
  c.clearSelection();
  v->RichTextBox1->setTextCursor(c);
  engine->spoken.clear();
  QTest::keyClick(v->Command2, Qt::Key_Return);
  EXPECT_EQ(pdfLines(pdf, 1, false), (QStringList{"first line", "second line", "third line"}));
  EXPECT_TRUE(tp.messages.empty());
  // Its end is heard.
  EXPECT_TRUE(QTest::qWaitFor([&] { return engine->spoken.contains(QStringLiteral("印刷終了しました")); }, test::kWaitMs))
      << engine->spoken.join(u'|').toStdString();
}

TEST_F(ViewerTest, CancelAndReturnButtons) {
  show(QStringLiteral("text"));
  v->Command4->setFocus();
  QTest::keyClick(v->Command4, Qt::Key_Return);  // 戻る: the focus to the input box, the viewer stays
  EXPECT_EQ(mw->inputFocus, 1);
  EXPECT_TRUE(v->isVisible());
  QPointer<frmHelp> kept = v;
  QTest::keyClick(v->Text1, Qt::Key_Escape);
  EXPECT_FALSE(kept->isVisible());
  EXPECT_EQ(frmHelp::loaded(p), nullptr);
  EXPECT_EQ(p.msgVar[0], QVariant());  // not the tally's stop outside its mode
  EXPECT_TRUE(mw->redisplays.empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(kept.isNull());
  // The viewer is never narrower than its minimum.
  show(QStringLiteral("x"));
  v->resize(100, 300);
  EXPECT_EQ(v->width(), twipsToPx(6735));
}

// The viewer says its caption and the pane's line as it opens; the pane is
// heard by the line the caret stands in when Tab reaches it (never the
// whole text), and its caret keys read what they reach.
TEST_F(ViewerTest, ThePaneIsHeardByLinesAsTheCaretMoves) {
  v = frmHelp::instance(p);
  v->setWindowTitle(QStringLiteral("help.txt"));
  v->setText(QStringLiteral("first line\r\nsecond\r\n\r\nfourth"));
  v->showModeless();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v, test::kWaitMs));
  QApplication::processEvents();
  EXPECT_EQ(engine->spoken, QStringList{QStringLiteral("help.txt､first line､ﾃｷｽﾄﾎﾞｯｸｽ")});
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString said;
  } cases[] = {
      {Qt::Key_Down, Qt::NoModifier, QStringLiteral("second")},
      {Qt::Key_Down, Qt::NoModifier, QStringLiteral("空行")},
      {Qt::Key_Down, Qt::NoModifier, QStringLiteral("fourth")},
      {Qt::Key_Right, Qt::NoModifier, QStringLiteral("ｺﾓｼﾞｵｰ")},
      {Qt::Key_Right, Qt::ShiftModifier, QStringLiteral("o。ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ  ｵﾜﾘﾆ ｱﾘﾏｽ")},
      {Qt::Key_Home, Qt::ControlModifier, QStringLiteral("first line")},
      {Qt::Key_Down, Qt::ShiftModifier, QStringLiteral("first line\r\n。ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.")},
      {Qt::Key_Tab, Qt::NoModifier, QString()},  // to the word box
      {Qt::Key_Tab, Qt::ShiftModifier, QStringLiteral("second､ﾃｷｽﾄﾎﾞｯｸｽ")},
      {Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, QStringLiteral("help.txt")},
  };
  for (const auto& c : cases) {
    engine->spoken.clear();
    QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
    QApplication::processEvents();
    if (c.said.isEmpty()) continue;
    EXPECT_EQ(engine->spoken.join(u'|'), c.said) << c.said.toStdString();
  }
}

class ResultTest : public ViewerTest {};

TEST_F(ResultTest, ShownModalWithCrLfLines) {
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  QString title, text;
  bool visibleAfterReturn = false;
  QStringList spoken;
  driver.whenShown([&](QWidget* box) {
    auto* r = static_cast<frmHelp*>(box);
    title = r->windowTitle();
    text = r->text();
    spoken = engine->spoken;
    r->Command4->setFocus();
    QTest::keyClick(r->Command4, Qt::Key_Return);  // no effect while modal
    visibleAfterReturn = r->isVisible();
    QTest::keyClick(r->Command4, Qt::Key_Escape);
  });
  showResult(p, path, QByteArray::fromStdString(sj("平均\r\n  12.5\nend\rlast")));
  EXPECT_EQ(title, path);
  EXPECT_EQ(text, QStringLiteral("平均\r\n  12.5\r\nend\r\nlast\r\n"));
  EXPECT_TRUE(visibleAfterReturn);
  EXPECT_EQ(mw->inputFocus, 0);
  EXPECT_EQ(spoken, QStringList{"結果ﾌｧｲﾙが表示されています.ｼﾌﾄ矢印ｷｰテキスト範囲指定操作で範囲部が読まれます。"});
  // The hint said what opened: the viewer's own opening does not follow it.
  EXPECT_EQ(engine->spoken, spoken);
  EXPECT_EQ(frmHelp::loaded(p), nullptr);
}

// The frequency tally of the test: it writes into the viewer and lets the
// event loop run at every step, as the real one does.
class StandInTally : public QWidget {
 public:
  explicit StandInTally(Program& p) : p_(p) {
    run = new QPushButton(QStringLiteral("実行"), this);
    connect(run, &QPushButton::clicked, this, &StandInTally::tally);
  }
  QPushButton* run;
  int steps = 0;
  bool stopped = false, stillHere = false;

  void tally() {
    HandlerRun running(this);
    const QString kept = p_.opMode;
    p_.opMode = OpMode::SFCC;
    p_.msgVar[0] = 0;
    QPointer<frmHelp> viewer = frmHelp::instance(p_);
    viewer->unloadTally = [this] { unloadWindow(this); };
    viewer->setWindowTitle(QStringLiteral("度数"));
    viewer->showModeless();
    for (int i = 0; i < 100; ++i) {
      if (viewer) viewer->appendText(QStringLiteral("%1\r\n").arg(i));
      ++steps;
      p_.processEvents();
      if (p_.msgVar[0].toInt() == 1) {
        p_.msgVar[0] = 0;
        stopped = true;
        break;
      }
    }
    // Still a live object after the stop: its members can be touched.
    stillHere = run->text() == QStringLiteral("実行");
    p_.opMode = kept;
  }

 private:
  Program& p_;
};

TEST_F(ViewerTest, EscStopsTheTallyAndBothWindowsCloseAfterTheLoop) {
  auto* events = install(p.events, std::make_unique<ScriptedEvents>());
  QPointer<StandInTally> tally = new StandInTally(p);
  tally->show();
  QPointer<frmHelp> viewer;
  events->step = [&] {
    if (tally->steps == 3) {
      viewer = frmHelp::loaded(p);
      QTest::keyClick(viewer->RichTextBox1, Qt::Key_Escape);
    }
    // What the event loop would do meanwhile, deferred releases included.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  QTest::keyClick(tally->run, Qt::Key_Space);
  ASSERT_FALSE(tally.isNull());
  EXPECT_TRUE(tally->stopped);
  EXPECT_EQ(tally->steps, 3);
  EXPECT_TRUE(tally->stillHere);
  EXPECT_FALSE(tally->isVisible());
  EXPECT_EQ(mw->titles, 1);
  EXPECT_EQ(mw->redisplays, std::vector<int>{p.store.curItem});
  EXPECT_EQ(p.opMode, QString());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(tally.isNull());
  EXPECT_TRUE(viewer.isNull());
}

TEST(TextForms, Conversions) {
  EXPECT_EQ(wideForm(QStringLiteral("ｶﾞｷﾞ ﾊﾟA1")), QStringLiteral("ガギ　パＡ１"));
  EXPECT_EQ(wideForm(QStringLiteral("ｳﾞｧｰ｡")), QStringLiteral("ヴァー。"));
  EXPECT_EQ(narrowForm(QStringLiteral("ガギ　パＡ１ヴ")), QStringLiteral("ｶﾞｷﾞ ﾊﾟA1ｳﾞ"));
  EXPECT_EQ(katakanaForm(QStringLiteral("ぱぴぷゝ")), QStringLiteral("パピプヽ"));
  EXPECT_EQ(hiraganaForm(QStringLiteral("パピプヽ")), QStringLiteral("ぱぴぷゝ"));
  EXPECT_EQ(properForm(QStringLiteral("hELLO wORLD\u3000ｘ")), QStringLiteral("Hello World\u3000Ｘ"));
  // A blank word is found where the find starts, unless past the end.
  EXPECT_EQ(findWordForms(QStringLiteral("abc"), QString(), 2).pos, 2);
  EXPECT_EQ(findWordForms(QStringLiteral("abc"), QString(), 4).pos, 0);
  EXPECT_EQ(findWordForms(QString(), QString(), 1).pos, 0);
}

}  // namespace
}  // namespace vok::test
