// Extraction of the records that hold a string: the match test as a table,
// and the work through the window on a small file, the output file read
// back byte for byte: automatic and one-by-one runs, the end dialog's three
// answers, the stop by 終了 during a pass and what follows it, and the switch
// to the output file when its layout cannot be read.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/WindowOf.h"
#include "datatools/DataWindows.h"
#include "datatools/Form2.h"
#include "datatools/StringExtract.h"
#include "files/FilesPort.h"
#include "platform/EventPump.h"
#include "speech/DialogPort.h"
#include "datatools/frmSRCH.h"
#include "platform/Clipboard.h"
#include "store/restructure_fixture.h"

using namespace vok;
using vok::test::Doc;
using vok::test::readBytes;
using vok::test::writeBytes;
using vok::test::sj;

namespace {

struct MatchCase {
  const char* name;
  std::vector<std::string> items;  // items 0..
  const char* needle;
  int from;
  MatchOptions o;
  int expected;
};

TEST(StringMatch, FindsTheFirstMatchingItemAsTheOptionsSay) {
  const MatchOptions contains{}, equals{false, true, false}, cased{false, false, true};
  const MatchOptions allContains{true, false, false}, allEquals{true, true, false};
  const std::vector<MatchCase> cases = {
      {"contains without case", {"1", "xxABCxx"}, "abc", 1, contains, 1},
      {"contains with case", {"1", "xxABCxx"}, "abc", 1, cased, -1},
      {"full-width letters without case", {"1", sj("ｘａｂｃ")}, "ＡＢＣ", 1, contains, 1},
      {"padded word equals", {"1", "word"}, "WORD", 1, equals, 1},
      {"word with more text does not equal", {"1", "word more"}, "WORD", 1, equals, -1},
      {"only the cursor's item", {"1", "no", "abc"}, "ABC", 1, contains, -1},
      {"items 2 and 5 found at 2", {"1", "x", "abc", "y", "z", "abc"}, "ABC", 0, allContains, 2},
      {"blank string finds a filled item", {"1", "", "q"}, "", 1, allContains, 2},
      {"blank string on a blank item, contains", {"1", ""}, "", 1, contains, -1},
      {"blank string on a blank item, equals", {"1", "x", ""}, "", 1, allEquals, 2},
  };
  for (const MatchCase& c : cases) {
    std::vector<int> widths(c.items.size(), 10);
    Doc d(widths, {c.items});
    const Bytes rec = getREC(d.p, 1);
    const QString needle = matchForm(QString::fromUtf8(c.needle), c.o.caseSensitive);
    EXPECT_EQ(findInRecord(d.p, rec, needle, c.from, c.o), c.expected) << c.name;
  }
}

// The output-file window as the run sees it.
struct StringSession : OutputSession {
  QString path;
  QString caption;
  int retries = 0, closed = 0;
  QString outputPath() const override { return path; }
  void setCaption(const QString& text) override { caption = text; }
  void allowRetry() override { ++retries; }
  void close() override { ++closed; }
};

// Item 0 a number, item 1 a name, item 2 a town.
class StringExtraction : public ::testing::Test {
 protected:
  Doc d{{2, 8, 8},
        {{"1", "tanaka", "tokyo"},
         {"2", "suzuki", "osaka"},
         {"3", "tanabe", "kyoto"},
         {"4", "sato", "nara"},
         {"5", "yamada", "tanashi"}}};
  Program& p = d.p;
  test::RecordingWindows* windows = test::installRecordingWindows(p);
  StringSession session;
  QString out = d.path(QStringLiteral("out.txt"));

  void SetUp() override { session.path = out; }
  void TearDown() override { delete existingWindow<Form2>(p); }

  Form2* w() { return existingWindow<Form2>(p); }
  // Opens the window with the cursor on item, types the string and presses
  // 検索, then 実行 of the output window.
  void start(const char* needle, int item, bool all = false, bool automatic = false) {
    p.store.curREC = 2;
    p.store.curItem = item;
    showForm2(p);
    ASSERT_NE(w(), nullptr);
    w()->Text1->setText(QString::fromUtf8(needle));
    w()->Check1->setChecked(all);
    w()->Check4->setChecked(automatic);
    QTest::keyClick(w()->Text1, Qt::Key_Return);
    ASSERT_EQ(windows->outputFiles.size(), 1u);
    windows->outputFiles.back().run(session);
  }
  void press(QPushButton* b) { QTest::keyClick(b, Qt::Key_Return); }
  std::string output() const { return readBytes(out); }
  std::string rec(const std::vector<std::string>& items) const { return d.record(items); }
  QString lastAsked() const { return d.dialogs->yncAsked.empty() ? QString() : d.dialogs->yncAsked.back(); }
};

TEST_F(StringExtraction, AutomaticRunAppendsEveryHitAfterTheRecordsThere) {
  std::string five;
  for (int k = 0; k < 5; ++k) five += rec({"9", "old", "old"});
  writeBytes(out, five);
  d.yncAnswers = {6};
  start("TANA", 1, true, true);
  EXPECT_EQ(output(), five + rec({"1", "tanaka", "tokyo"}) + rec({"3", "tanabe", "kyoto"}) +
                          rec({"5", "yamada", "tanashi"}));
  EXPECT_TRUE(QFileInfo::exists(kFileName(out)));
  EXPECT_EQ(session.caption, out + QStringLiteral(": 8"));
  EXPECT_TRUE(lastAsked().startsWith(QStringLiteral("全項目についての検索\n終了しました!\n 3件あり、 3記録抽出しました\n")));
  // はい: back to the source at the cursor where the work started.
  EXPECT_EQ(p.store.dataPath, d.data);
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_FALSE(w()->isLoaded());
  EXPECT_EQ(session.closed, 1);
}

TEST_F(StringExtraction, NoHitSaysSoAndStillLeavesTheOutputWithItsLayout) {
  d.yncAnswers = {6};
  start("zzz", 2, false, true);
  EXPECT_EQ(output(), "");
  EXPECT_TRUE(QFileInfo::exists(kFileName(out)));
  EXPECT_TRUE(lastAsked().startsWith(QStringLiteral("項目 2の検索\n終了しました!\n該当ありませんでした!\n")));
}

TEST_F(StringExtraction, OneByOneWritesWhatIsExtractedAndNothingThatIsSkipped) {
  start("tana", 1, true);
  ASSERT_EQ(w()->state(), Form2::State::Paused);
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(w()->Label2->text(), Form2::kInstruction);
  press(w()->Command4);  // 抽出 record 1
  ASSERT_EQ(p.store.curREC, 3);
  press(w()->Command3);  // SKIP record 3
  ASSERT_EQ(p.store.curREC, 5);
  d.yncAnswers = {7};
  press(w()->Command4);  // 抽出 the last record: the end
  EXPECT_EQ(readBytes(out), rec({"1", "tanaka", "tokyo"}) + rec({"5", "yamada", "tanashi"}));
  EXPECT_TRUE(lastAsked().contains(QStringLiteral(" 3件あり、 2記録抽出しました")));
  // いいえ: the output is the open file, at record 1 item 0.
  EXPECT_EQ(p.store.dataPath, out);
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(p.store.curItem, 0);
  EXPECT_EQ(p.store.recordCount(), 2);
  EXPECT_FALSE(w()->isLoaded());
}

TEST_F(StringExtraction, AltNSpeaksTheHitAndSkipsIt) {
  start("tana", 1, true);
  ASSERT_EQ(p.store.curREC, 1);
  w()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
  p.talkLevel = 1;
  p.talkOut = 0;
  p.talkInterval = 0;
  clipSetText(QString());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(clipText().value_or(QString()).startsWith(QStringLiteral("tanaka"))) << clipText().value_or(QString()).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.store.curREC == 3; }, test::kWaitMs));  // an access key presses its button a moment later
  // Alt+M has no button here: it only speaks the record.
  clipSetText(QString());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
  EXPECT_TRUE(clipText().value_or(QString()).contains(QStringLiteral("tanabe")));
  EXPECT_EQ(p.store.curREC, 3);
}

TEST_F(StringExtraction, TheSearchBoxTellsAHitOfTheSearchWindowNotYetHeard) {
  frmSRCH* srch = frmSRCH::instance(p);
  srch->srchFocusFlag = true;  // found while speech was off
  p.store.curREC = 2;
  p.store.curItem = 1;
  p.talkLevel = 1;
  p.talkOut = 0;
  p.talkInterval = 0;
  showForm2(p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return clipText().value_or(QString()).startsWith(QStringLiteral("見つかりました、ぎょう 2項目 1")); }, test::kWaitMs));
  EXPECT_FALSE(srch->srchFocusFlag);
  delete srch;
}

TEST_F(StringExtraction, CancelAtTheEndGoesBackToIdleAndANewSearchStartsAtRecordOne) {
  d.yncAnswers = {2};
  start("osaka", 2, false, true);
  EXPECT_EQ(w()->state(), Form2::State::Idle);
  EXPECT_TRUE(w()->Command1->isEnabled());
  EXPECT_FALSE(w()->Command4->isEnabled());
  EXPECT_EQ(w()->Label2->text(), Form2::kDefaultStatus);
  EXPECT_EQ(output(), rec({"2", "suzuki", "osaka"}));
}

TEST_F(StringExtraction, EndDuringAnAutomaticPassStopsBeforeTheNextRecordAndResumesThere) {
  int step = 0;
  d.events->step = [&] {
    // Record 3 is about to be tested: the choice buttons are dead, 終了 asks.
    if (++step == 3) {
      QTest::keyClick(w()->Command4, Qt::Key_Return);
      QTest::keyClick(w()->Command3, Qt::Key_Return);
      QTest::keyClick(w()->Command2, Qt::Key_Return);
    }
  };
  d.yncAnswers = {2};
  start("tana", 1, false, true);
  EXPECT_EQ(w()->state(), Form2::State::Paused);
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_EQ(d.beeps, 1);
  EXPECT_EQ(output(), rec({"1", "tanaka", "tokyo"}));
  EXPECT_EQ(p.msgVar[0].toInt(), 0);
  // 抽出 writes nothing that was not found: the pass resumes at record 3.
  d.events->step = nullptr;
  d.yncAnswers = {6};
  press(w()->Command4);
  EXPECT_EQ(output(), rec({"1", "tanaka", "tokyo"}) + rec({"3", "tanabe", "kyoto"}));
}

TEST_F(StringExtraction, EndWhilePausedCancelledLeavesNoStopBehind) {
  start("tana", 1);
  d.yncAnswers = {2};
  press(w()->Command2);
  EXPECT_TRUE(lastAsked().contains(QStringLiteral(" 1件あり、 0記録抽出しました")));
  EXPECT_EQ(w()->state(), Form2::State::Paused);
  d.yncAnswers = {6};
  press(w()->Command4);  // record 1, then the pass finds record 3
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_EQ(w()->state(), Form2::State::Paused);
}

TEST_F(StringExtraction, EnterOnACheckBoxTogglesItAndEnterInTheBoxWaitsDuringTheWork) {
  p.store.curItem = 1;
  showForm2(p, QStringLiteral("tana"));  // as the menu opens it, with the input box's text
  w()->Check3->setFocus();
  QTest::keyClick(w()->Check3, Qt::Key_Return);
  EXPECT_TRUE(w()->Check3->isChecked());
  EXPECT_TRUE(windows->outputFiles.empty());  // Enter there is no 検索
  EXPECT_EQ(w()->Text1->text(), QStringLiteral("tana"));
  QTest::keyClick(w()->Text1, Qt::Key_Return);
  ASSERT_EQ(windows->outputFiles.size(), 1u);
  windows->outputFiles.back().run(session);  // paused at record 1
  ASSERT_EQ(w()->state(), Form2::State::Paused);
  d.beeps = 0;
  w()->Text1->setText(QStringLiteral("  "));
  QTest::keyClick(w()->Text1, Qt::Key_Return);
  EXPECT_EQ(d.beeps, 1);
  EXPECT_EQ(windows->outputFiles.size(), 1u);
  EXPECT_EQ(w()->state(), Form2::State::Paused);
}

TEST_F(StringExtraction, EndBeforeAnySearchClosesAtOnce) {
  showForm2(p);
  press(w()->Command2);
  EXPECT_FALSE(w()->isLoaded());
  EXPECT_TRUE(d.dialogs->yncAsked.empty());
}

TEST_F(StringExtraction, TheLastEditOfTheCurrentRecordIsSearched) {
  // Typed into record 4 but not yet written.
  p.store.curREC = 4;
  loadWIN(p, 4);
  storeItemBytes(p, p.store.curRow(), 1, "tanaX");
  d.yncAnswers = {6};
  showForm2(p);
  w()->Text1->setText(QStringLiteral("tanax"));
  w()->Check1->setChecked(true);
  w()->Check4->setChecked(true);
  QTest::keyClick(w()->Text1, Qt::Key_Return);
  windows->outputFiles.back().run(session);
  EXPECT_EQ(output(), rec({"4", "tanaX", "nara"}));
}

TEST_F(StringExtraction, GoingToTheOutputLeavesReferenceFilesOpen) {
  auto ref = std::make_unique<RefFile>();
  ref->name = d.data;
  ASSERT_TRUE(ref->file.openRead(d.data.toStdString()));
  p.refs.slot[1] = std::move(ref);
  p.refs.refCount = 1;
  d.yncAnswers = {7};
  start("tana", 1, false, true);
  EXPECT_EQ(p.store.dataPath, out);
  ASSERT_TRUE(p.refs.slot[1]);
  EXPECT_TRUE(p.refs.slot[1]->file.isOpen());
  EXPECT_EQ(p.refs.slot[1]->file.size(), 5 * 256);
}

TEST_F(StringExtraction, AnUnreadableOutputLayoutKeepsTheSourceOpen) {
  d.dialogs->onAsk = [&] { QFile::remove(kFileName(out)); };
  d.yncAnswers = {7};
  start("tana", 1, false, true);
  EXPECT_EQ(p.store.dataPath, d.data);
  EXPECT_TRUE(p.store.file1.isOpen());
  EXPECT_EQ(p.store.recordCount(), 5);
  EXPECT_FALSE(d.messages.empty());
}

TEST_F(StringExtraction, AnOutputThatCannotBeOpenedLetsTheUserNameAnother) {
  session.path = d.path(QStringLiteral("no/such/folder/out.txt"));
  start("tana", 1);
  EXPECT_EQ(session.retries, 1);
  EXPECT_EQ(w()->state(), Form2::State::Idle);
  EXPECT_FALSE(d.messages.empty());
}

}  // namespace
