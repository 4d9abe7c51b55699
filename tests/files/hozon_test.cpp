// The output-file window: its defaults per mode, the list of data files, the
// presses of 実行 and the hand-over to the asking window's run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/OpMode.h"
#include "datatools/RecordOutput.h"
#include "files/ExportWindows.h"
#include "files/FilesPort.h"
#include "files/OutputRun.h"
#include "files/formHOZON.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/FileLists.h"
#include "platform/SpeechEngine.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Opens the window on a document of three records with widths 4 and 6, and records what is spoken
// instead of sounding it.
struct HozonTest : ::testing::Test {
  std::unique_ptr<Doc> doc;
  std::shared_ptr<RecordingSpeechEngine> engine = std::make_shared<RecordingSpeechEngine>();
  double now = 1000;
  formHOZON* w = nullptr;

  void SetUp() override {
    doc = std::make_unique<Doc>(std::vector<int>{4, 6}, grid(3));
    // Each reading moves the clock on by 10, so time passes in the test without waiting.
    fakeOutside(doc->p).clock = [this] { return now += 10; };
    doc->p.speechEngine = engine;
    doc->p.talkOut = 1;
    doc->p.talkLevel = 2;
  }
  // The window goes before the document, as it was made for the document's program. Deleting does
  // nothing if no window exists.
  void TearDown() override {
    delete formHOZON::existing(doc->p);
    doc->p.store.file1.close();
  }
  Program& p() { return doc->p; }
  QString folder() const { return doc->dir.path(); }
  // The window asked as the command of mode asks for it; r's own run and
  // cancel stand in for the command's.
  void open(const QString& mode, OutputFileRequest r = {}) {
    // The mode is set before the request is built and the window opened, so both find it in place.
    p().opMode = mode;
    // Starts as the test's request and is replaced by the command's own for the four modes below.
    // The test's run and cancel are put back afterwards.
    OutputFileRequest asked = r;
    if (mode == OpMode::saveas) asked = saveAsRequest(p());
    if (mode == OpMode::CVVOKF) asked = conversionRequest(p(), r.source);
    if (mode == OpMode::RND) asked = randomExtractionRequest(p());
    if (mode == OpMode::rtenki) asked = recordBlockRequest(p());
    const std::pair<QString, OutputMode> modes[] = {
        {OpMode::srch, OutputMode::StringExtraction},  {OpMode::MSRCH, OutputMode::ConditionExtraction},
        {OpMode::narabekaef, OutputMode::SortToFile}, {OpMode::MSORTF, OutputMode::MultiSortToFile}};
    for (const auto& [m, om] : modes)
      if (mode == m) {
        asked.mode = om;
        asked.runWrites = true;  // these windows write their output themselves
      }
    // Without a run from the test the command's own stays, so a save-as or a conversion really
    // writes its file.
    if (r.run) asked.run = r.run;
    if (r.cancel) {
      // The command's own cancel first, then the test's.
      const auto own = asked.cancel;
      // Both cancels are captured as copies, because the window calls them after this function has
      // returned and its locals are gone.
      asked.cancel = [own, theirs = r.cancel] {
        if (own) own();
        theirs();
      };
    }
    w = formHOZON::instance(p());
    w->open(asked);
    // Lets the pending show and focus events be handled before a test presses keys.
    QApplication::processEvents();
  }
  // last() must not be called on an empty list, so silence gives an empty text.
  QString spokenLast() const { return engine->spoken.isEmpty() ? QString() : engine->spoken.last(); }
};

TEST_F(HozonTest, DefaultsPerMode) {
  open(OpMode::saveas);
  EXPECT_EQ(w->RichTextBox1->text(), folder() + u'/');
  EXPECT_EQ(w->Label2->text(), QStringLiteral("同名の既存ファイルがある場合、出力記録は既存記録の後に追加されます"));
  w->unload();
  struct Case {
    const char* source;
    const char* name;
  } cases[] = {{"memo.txt", "memo_VOK"}, {"README", "README_VOK"}, {"a.b.txt", "a_VOK"}};
  // The proposed name is cut at the first dot, so a.b.txt gives a_VOK. The folder is the open
  // document's, not the source's.
  for (const Case& c : cases) {
    OutputFileRequest r;
    r.source = QStringLiteral("/elsewhere/") + QString::fromUtf8(c.source);
    open(OpMode::CVVOKF, r);
    EXPECT_EQ(w->RichTextBox1->text(), folder() + u'/' + QString::fromUtf8(c.name));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("同名の既存ファイルがある場合上書きされます"));
    w->unload();
  }
  open(OpMode::RND);
  EXPECT_EQ(w->Label2->text(), QStringLiteral("既存ﾌｧｲﾙ指定の場合、出力記録は既存記録の後に追加されます"));
}

TEST_F(HozonTest, DataFileListHasTheFilesWithALayoutPartner) {
  // abc.txt has the layout Kabc.txt and is listed; note.txt has none and is left out. data.txt is
  // the fixture's own document.
  for (const char* n : {"abc.txt", "Kabc.txt", "note.txt"}) writeBytes(doc->path(QString::fromUtf8(n)), "x");
  open(OpMode::saveas);
  auto names = [&] {
    QStringList l;
    for (int i = 0; i < w->List1->count(); ++i) l << w->List1->item(i)->text();
    return l;
  };
  EXPECT_EQ(names(), (QStringList{QStringLiteral("abc.txt"), QStringLiteral("data.txt")}));
  // With this file Kabc.txt has a layout partner of its own and so counts as a data file too.
  writeBytes(doc->path(QStringLiteral("kkabc.txt")), "x");
  w->setFlist();
  w->setFlist();  // listed once however often it is filled
  EXPECT_EQ(names(), (QStringList{QStringLiteral("abc.txt"), QStringLiteral("data.txt"), QStringLiteral("Kabc.txt")}));
}

TEST_F(HozonTest, FirstPressAddsTheExtensionSecondRuns) {
  int runs = 0;
  QString ranOn;
  OutputFileRequest r;
  r.run = [&](OutputSession& s) {
    ++runs;
    ranOn = s.outputPath();
    // The run handed over ends the session itself, after it has read the path.
    s.close();
  };
  open(OpMode::srch, r);
  w->RichTextBox1->setFocus();
  w->RichTextBox1->setText(folder() + QStringLiteral("/out"));
  // The first Return only completes the name and asks for a second; the run must not have started
  // yet.
  QTest::keyClick(w->RichTextBox1, Qt::Key_Return);
  EXPECT_EQ(w->RichTextBox1->text(), folder() + QStringLiteral("/out.txt"));
  EXPECT_EQ(spokenLast(), folder() + QStringLiteral("/out.txt。。OKなら再度CRをﾀﾀｲﾃｸﾀﾞｻｲ"));
  EXPECT_EQ(runs, 0);
  QTest::keyClick(w->RichTextBox1, Qt::Key_Return);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, folder() + QStringLiteral("/out.txt"));
  EXPECT_FALSE(w->loaded());
}

TEST_F(HozonTest, RefusalsBeforeTheRun) {
  int runs = 0;
  OutputFileRequest r;
  r.run = [&](OutputSession&) { ++runs; };
  open(OpMode::MSORTF, r);
  // A folder without a file name, the open data file, and its layout file. Writing to either of
  // the last two would overwrite the open document.
  for (const QString& name : {folder() + u'/', doc->data, kFileName(doc->data)}) {
    w->RichTextBox1->setText(name);
    w->Command1_Click();
  }
  ASSERT_EQ(doc->messages.size(), 3u);
  EXPECT_EQ(doc->messages[0].first, QStringLiteral("ファイル名を指定してください"));
  EXPECT_EQ(doc->messages[1].second, QStringLiteral("出力ﾌｧｲﾙ指定エラー"));
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(w->loaded());
  // A mode whose run was not handed over only beeps.
  w->unload();
  open(OpMode::narabekaef);
  w->RichTextBox1->setText(folder() + QStringLiteral("/s.txt"));
  const int beeps = doc->beeps;
  w->Command1_Click();
  EXPECT_EQ(doc->beeps, beeps + 1);
  EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/s.txt")));
}

TEST_F(HozonTest, CancelOfTheRandomExtractionGoesBackToTheMainWindow) {
  int cancelled = 0;
  OutputFileRequest r;
  r.cancel = [&] { ++cancelled; };
  open(OpMode::RND, r);
  QTest::keyClick(w->RichTextBox1, Qt::Key_Escape);
  EXPECT_FALSE(w->loaded());
  EXPECT_TRUE(p().opMode.isEmpty());
  // open() chains the command's own cancel before this one; the count shows that one key press
  // calls it once.
  EXPECT_EQ(cancelled, 1);
}

TEST_F(HozonTest, SaveAsFromTheWindow) {
  open(OpMode::saveas);
  doc->yncAnswers = {6};
  w->RichTextBox1->setText(folder() + QStringLiteral("/copy.txt"));
  w->Command1_Click();
  // copy.txt did not exist, so it must equal the open file byte for byte. With an existing file
  // the records would be added after the old ones.
  EXPECT_EQ(readBytes(folder() + QStringLiteral("/copy.txt")), doc->file());
  EXPECT_FALSE(w->loaded());
}

TEST_F(HozonTest, ConversionThatCannotWriteKeepsTheWindowAndTheName) {
  writeBytes(doc->path(QStringLiteral("memo.txt")), "one\r\n");
  OutputFileRequest r;
  r.source = doc->path(QStringLiteral("memo.txt"));
  open(OpMode::CVVOKF, r);
  const std::string open = doc->file();
  // The folders in this path do not exist, so the output cannot be opened.
  w->RichTextBox1->setText(folder() + QStringLiteral("/no/such/x.txt"));
  // Puts the focus elsewhere, so that the check below proves the failure brought it back to the
  // name.
  w->Command2->setFocus();
  w->Command1_Click();
  ASSERT_FALSE(doc->messages.empty());
  EXPECT_EQ(doc->messages.back().second, QStringLiteral("出力ﾌｧｲﾙが開けない"));
  EXPECT_TRUE(w->loaded());
  EXPECT_TRUE(w->RichTextBox1->hasFocus());
  EXPECT_EQ(p().store.dataPath, doc->data);
  EXPECT_EQ(doc->file(), open);
}

TEST_F(HozonTest, AltNAndAltMOnlyBeep) {
  open(OpMode::saveas);
  // Counted from here, so beeps while the window opened do not matter.
  const int beeps = doc->beeps;
  QTest::keyClick(w->RichTextBox1, Qt::Key_N, Qt::AltModifier);
  QTest::keyClick(w->RichTextBox1, Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(doc->beeps, beeps + 2);
}

// ---------------------------------------------------------------------------

TEST_F(HozonTest, CsvWindowWritesAndItsCancelStopsARun) {
  frmCSV* c = frmCSV::instance(p());
  c->show();
  c->Command1_Click();
  const QString csv = folder() + QStringLiteral("/data.csv");
  // The first record takes 18 bytes: 6 and 8 for the quoted items, two commas, CR LF. The
  // nineteenth is the opening quote of the second record.
  EXPECT_EQ(readBytes(csv).substr(0, 19), "\"a1  \",\"b1    \",\r\n\"");
  EXPECT_EQ(c->Label4->text(), QStringLiteral(" 3"));
  EXPECT_TRUE(c->isHidden());
  // Cancel pressed while the second record is written.
  QFile::remove(csv);
  int step = 0;
  doc->events->step = [&] {
    // The step function is called while the export runs, so the second call presses cancel in the
    // middle of it.
    if (++step == 2) c->Command2_Click();
    // The start button is off during the run, so a second export cannot begin inside the first.
    EXPECT_FALSE(c->Command1->isEnabled());
  };
  c->show();
  c->Command1_Click();
  // The function refers to locals of this test and must not outlive them.
  doc->events->step = nullptr;
  EXPECT_FALSE(QFileInfo::exists(csv));
  EXPECT_TRUE(c->isHidden());
  EXPECT_TRUE(c->Command1->isEnabled());
  // TearDown deletes the output-file window only, so this one is deleted here.
  delete c;
}

TEST_F(HozonTest, WpcOptionsExcludeEachOther) {
  frmWPC* c = frmWPC::instance(p());
  c->show();
  QTest::mouseClick(c->Check1, Qt::LeftButton);
  QTest::mouseClick(c->Check2, Qt::LeftButton);
  EXPECT_TRUE(c->Check2->isChecked());
  EXPECT_FALSE(c->Check1->isChecked());
  EXPECT_EQ(spokenLast(), QStringLiteral("チェック､すべて記録末に改行復帰ﾁｪｯｸﾎﾞｯｸｽ"));
  // Turning a box off does not turn the other on; both may be off.
  QTest::mouseClick(c->Check2, Qt::LeftButton);
  EXPECT_FALSE(c->Check1->isChecked());
  EXPECT_FALSE(c->Check2->isChecked());
  // A marked range: only its records.
  p().store.rangeMode = 2;
  p().store.rangeFirstREC = 2;
  p().store.rangeLastREC = 3;
  c->Check2->setChecked(true);
  c->Command1_Click();
  // Record 1 lies before the marked range. The blanks between the items stay, those at the
  // record's end go, and the checked box puts a line end after each record.
  EXPECT_EQ(readBytes(folder() + QStringLiteral("/data.doc")), "a2  b2\r\na3  b3\r\n");
  delete c;
}

}  // namespace
}  // namespace vok::test
