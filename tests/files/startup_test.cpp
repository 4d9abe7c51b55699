// The start-up: the command line, the speech settings read at start, the
// start window and the open sequence.
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/WindowOf.h"
#include "StartFixture.h"
#include "files/CommandLine.h"
#include "files/OpenFile.h"
#include "store/LayoutFile.h"

namespace vok::test {
namespace {

// Runs the start-up from the words of a command line to an open document or the start window. The
// first test checks path resolution alone; the others drive startUp, lunchLoadStep or openDataFile
// on the shared program state p and then look at its store, the windows and what was said. Files
// are laid into the folder of tp before the call, because settings, layouts and data are read
// during it. Failures are checked from both sides: the result and message that come out, and the
// state that must stay as it was.
const QString kStartupNotLayout = QStringLiteral("vokｶﾙｸﾌｧｲﾙでないか、項目設定を記述したﾌｧｲﾙが不良です");

// Blanks around the line go first, then one closed pair of quotes; a path starting with a slash
// stays, and the rest is put behind the folder. Leading backslashes are dropped but inner ones
// kept, so \data\a.txt becomes /here/data\a.txt. A quote that is never closed counts as part of
// the name, while a quote alone is refused.
TEST(CommandLine, ResolvesOnceAgainstTheGivenFolder) {
  struct Case {
    const char* line;
    bool ok;
    const char* path;
  };
  const Case cases[] = {
      {"a.txt", true, "/here/a.txt"},
      {"data/a.txt", true, "/here/data/a.txt"},
      {"\\data\\a.txt", true, "/here/data\\a.txt"},
      {"\\\\data\\a.txt", true, "/here/data\\a.txt"},
      {"/home/u/a.txt", true, "/home/u/a.txt"},
      {"\"/home/u/my file.txt\"", true, "/home/u/my file.txt"},
      {"  \"b.txt\"  ", true, "/here/b.txt"},
      {"\"\"", true, "/here/"},
      {"   ", true, "/here/"},
      {"\"a.txt", true, "/here/\"a.txt"},
      {"\"", false, ""},
  };
  for (const Case& c : cases) {
    CommandLinePath r = resolveCommandLine(QStringLiteral("/here/"), QString::fromUtf8(c.line));
    EXPECT_EQ(r.ok, c.ok) << c.line;
    // A refused line promises no path, so the path is compared for accepted lines only.
    if (c.ok) {
      EXPECT_EQ(r.path, QString::fromUtf8(c.path)) << c.line;
    }
  }
  // The refused line comes back in text; the lone-quote failure further down expects that same
  // quote as its message title.
  EXPECT_EQ(resolveCommandLine(QStringLiteral("/here/"), QStringLiteral("\"")).text, "\"");
  // The folder may come without its closing slash; the resolver then puts one in, giving /here/x
  // and not /herex.
  EXPECT_EQ(resolveCommandLine(QStringLiteral("/here"), QStringLiteral("x")).path, "/here/x");
  // The arguments are joined by one blank, so a name with a blank that the shell split in two
  // becomes one name again.
  EXPECT_EQ(commandLineText({QStringLiteral("my"), QStringLiteral("file.txt")}), "my file.txt");
  EXPECT_EQ(commandLineText({}), "");
}

class CommandLineStart : public StartTest {};

TEST_F(CommandLineStart, OpensTheNamedFileStraightIntoTheMainWindow) {
  quiet();
  copySample();
  StartResult r = startUp(p, {QStringLiteral("サンプル住所録.txt")});
  // The later lines use the windows and the store without further checks, so anything but an
  // opened file has to end the test here.
  ASSERT_EQ(r.action, StartAction::Opened);
  EXPECT_EQ(existingWindow<FrmLunch>(p), nullptr);  // the start window never existed
  EXPECT_EQ(p.store.dataPath, tp.path(QStringLiteral("サンプル住所録.txt")));
  ASSERT_NE(existingWindow<Form1>(p), nullptr);
  EXPECT_TRUE(existingWindow<Form1>(p)->isVisible());
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->isVisible());
  EXPECT_TRUE(existingWindow<Form1>(p)->windowTitle().endsWith(QStringLiteral("/記録数: 6)")));
  // Records count from 1 and items from 0, so this is the first item of the first record.
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(p.store.curItem, 0);
  // The sheet lies directly under the main window, at its width.
  EXPECT_EQ(existingWindow<frmSHEET>(p)->frameGeometry().top(), existingWindow<Form1>(p)->frameGeometry().bottom() + 1);
  EXPECT_EQ(existingWindow<frmSHEET>(p)->width(), existingWindow<Form1>(p)->width());
  // Typing goes to the input box at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(existingWindow<Form1>(p)->txtinputbox); }, test::kWaitMs));
  // The command line makes no backups.
  EXPECT_TRUE(QDir(tp.dir.path()).entryList({QStringLiteral("*vbk"), QStringLiteral("*kbk")}).isEmpty());
  EXPECT_TRUE(tp.messages.empty());
}

// A name without a folder is the file a shell names: in the current
// folder, not in the program's, even when the program's holds one too.
TEST_F(CommandLineStart, ARelativeNameIsTakenInTheCurrentFolder) {
  quiet();
  copySample(QStringLiteral("seiseki.txt"));
  const QString here = tp.path(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkdir(here));
  // A data file's layout lies beside it under the same name with a k in front. Both are copied, so
  // each folder holds a complete pair and only the resulting path tells which one was opened.
  for (const QString& name : {QStringLiteral("seiseki.txt"), QStringLiteral("kseiseki.txt")})
    ASSERT_TRUE(QFile::copy(tp.path(name), here + u'/' + name));
  // The current folder belongs to the whole process and is looked up during start-up, so it has to
  // be changed before startUp runs.
  ASSERT_TRUE(QDir::setCurrent(here));
  StartResult r = startUp(p, {QStringLiteral("seiseki.txt")});
  ASSERT_EQ(r.action, StartAction::Opened);
  EXPECT_EQ(p.store.dataPath, here + QStringLiteral("/seiseki.txt"));
  EXPECT_TRUE(tp.messages.empty());
}

TEST_F(CommandLineStart, QuotedAbsolutePathWithABlank) {
  quiet();
  copySample(QStringLiteral("my file.txt"));
  // The quotes are inside the argument itself, so it is the program that takes them off; no shell
  // is involved here.
  StartResult r = startUp(p, {"\"" + tp.path(QStringLiteral("my file.txt")) + "\""});
  ASSERT_EQ(r.action, StartAction::Opened);
  EXPECT_EQ(p.store.dataPath, tp.path(QStringLiteral("my file.txt")));
}

TEST_F(CommandLineStart, MissingDataFileWithItsLayoutStartsEmpty) {
  quiet();
  copySample();
  // copySample lays down the data file and its layout; removing the data file afterwards leaves
  // the layout alone in the folder.
  QFile::remove(tp.path(QStringLiteral("サンプル住所録.txt")));
  StartResult r = startUp(p, {QStringLiteral("サンプル住所録.txt")});
  ASSERT_EQ(r.action, StartAction::Opened);
  // Opening creates the missing data file, so it exists afterwards even though it holds no record.
  EXPECT_TRUE(QFile::exists(tp.path(QStringLiteral("サンプル住所録.txt"))));
  EXPECT_EQ(p.store.recordCount(), 0);
  // With no records, buffer 1 reads as blanks and buffer 2 as slashes. The comparison covers 254
  // bytes, which leaves out the last two of a 256-byte record.
  EXPECT_EQ(p.store.recBuf(1).substr(0, 254), std::string(254, ' '));
  EXPECT_EQ(p.store.recBuf(2).substr(0, 254), std::string(254, '/'));
}

// Each failure ends the program with the message of its kind, and the
// start window is never made.
TEST_F(CommandLineStart, FailuresEndTheProgramWithTheirMessage) {
  struct Case {
    const char* name;
    // Runs once per case after the fixture is set up again, so it gets the fixture as an argument
    // and lays its files into the folder of that run.
    std::function<QString(StartTest&)> arrange;  // returns the command line
    // An empty text marks the case whose message contains the path of the test folder; that
    // message is put together at the check below.
    QString text, title;
  };
  const std::vector<Case> cases = {
      {"no such file", [](StartTest&) { return QStringLiteral("nosuch.txt"); }, kStartupNotLayout,
       QStringLiteral("項目ﾌｧｲﾙ読込エラー")},
      {"bad layout",
       [](StartTest& t) {
         // The sample is copied first and its layout then overwritten, so the data file is good
         // and the refusal can come only from the layout.
         t.copySample(QStringLiteral("bad.txt"));
         writeBytes(t.tp.path(QStringLiteral("kbad.txt")), "99  ' 0,memo,, 0\r\n1000 'ID,L\r\n2000 ' 4\r\n");
         return QStringLiteral("bad.txt");
       },
       kStartupNotLayout, QStringLiteral("項目ﾌｧｲﾙ読込エラー")},
      {"blanks only", [](StartTest&) { return QStringLiteral("   "); }, kStartupNotLayout,
       QStringLiteral("項目ﾌｧｲﾙ読込エラー")},
      {"lone quote", [](StartTest&) { return QStringLiteral("\""); }, QStringLiteral("コマンドラインが異常です"),
       QStringLiteral("\"")},
      {"data file unreadable",
       [](StartTest& t) {
         // A folder takes the place of the data file while the layout stays good. Start-up thus
         // gets past the layout and fails on the data, which gives a different message from the
         // cases above.
         t.copySample(QStringLiteral("dir.txt"));
         QFile::remove(t.tp.path(QStringLiteral("dir.txt")));
         QDir(t.tp.dir.path()).mkdir(QStringLiteral("dir.txt"));
         return QStringLiteral("dir.txt");
       },
       QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already called SetUp and will call TearDown at the end, so each round
    // tears down first and sets up again. The calls stay paired and every case starts from a fresh
    // program state.
    TearDown();
    // Emptied by hand, so that the count of one below covers this case alone.
    tp.messages.clear();
    SetUp();
    quiet();
    const QString line = c.arrange(*this);
    StartResult r = startUp(p, {line});
    EXPECT_EQ(r.action, StartAction::Exit);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(existingWindow<FrmLunch>(p), nullptr);
    // The main window may have been made before the failure; it only must not be showing.
    const Form1* f = existingWindow<Form1>(p);
    EXPECT_FALSE(f && f->isVisible());
    // Element 0 is read next, so a wrong count must stop the test before the access.
    ASSERT_EQ(tp.messages.size(), 1u);
    if (c.text.isEmpty()) {
      EXPECT_EQ(tp.messages[0].first, tp.path(QStringLiteral("dir.txt")) + QStringLiteral("はvokｶﾙｸﾌｧｲﾙではありません"));
      EXPECT_EQ(tp.messages[0].second, "");
    } else {
      EXPECT_EQ(tp.messages[0].first, c.text);
      EXPECT_EQ(tp.messages[0].second, c.title);
    }
    // Messages of the hand-over run land in this second list, so an ordinary failure must leave it
    // empty.
    EXPECT_TRUE(plain.empty());
  }
}

TEST_F(CommandLineStart, HandOverRunNamesTheAddressBookAndStaysSilent) {
  // This file being there at the start is what turns the run into a hand-over, so it is written
  // before startUp.
  put(QStringLiteral("vokHAGAKI"), "a,1,2,3,4\r\nfind\r\n0\r\n");
  StartResult r = startUp(p, {QStringLiteral("nosuch.txt")});
  EXPECT_TRUE(p.hgRun);
  EXPECT_EQ(r.action, StartAction::Exit);
  ASSERT_EQ(plain.size(), 1u);
  // The message names the address book and not nosuch.txt, although the command line gave that
  // name.
  EXPECT_EQ(plain[0], QStringLiteral("アドレス帖が開けません。アドレス帖の設定を調べてください"));
  EXPECT_FALSE(spoken().join(u'|').contains(QStringLiteral("ｼｭｳﾘｮｳ")));
}

class SpeechAtStart : public StartTest {};

TEST_F(SpeechAtStart, SettingsFilesGiveLevelRouteAndMenuMarks) {
  struct Case {
    const char* vokTalk;  // nullptr: no file
    const char* mAgent;
    int level, route;
    bool dtkn, dtkex, dtkoff, jy;
  };
  // Level 0 sets dtkoff, 1 dtkn and 2 dtkex, so exactly one of the three marks is on. jyEnabled is
  // off at level 0 only. A file that holds no number counts like a missing one and gives level 2.
  const Case cases[] = {
      {nullptr, nullptr, 2, 0, false, true, false, true},  // first start: speech on
      {" 0 \r\n", nullptr, 0, 0, false, false, true, false},
      {" 1 \r\n", " 1 \r\n", 1, 1, true, false, false, true},
      {" 2 \r\n", " 0 \r\n", 2, 0, false, true, false, true},
      {"garbage\r\n", nullptr, 2, 0, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vokTalk ? c.vokTalk : "(none)");
    TearDown();
    SetUp();
    // Both files are removed before the row's own are written, so a null entry really means that
    // no file is there.
    QFile::remove(tp.path(QStringLiteral("vokTalk")));
    QFile::remove(tp.path(QStringLiteral("mAgent")));
    if (c.vokTalk) put(QStringLiteral("vokTalk"), c.vokTalk);
    if (c.mAgent) put(QStringLiteral("mAgent"), c.mAgent);
    // No row expects 7, so a matching value afterwards proves that lunchLoadStep set it and did
    // not just leave it alone.
    p.talkLevel = 7;
    p.talkOut = 7;
    lunchLoadStep(p);
    EXPECT_EQ(p.talkLevel, c.level);
    EXPECT_EQ(p.talkOut, c.route);
    EXPECT_EQ(p.readingMenu.dtkn, c.dtkn);
    EXPECT_EQ(p.readingMenu.dtkex, c.dtkex);
    EXPECT_EQ(p.readingMenu.dtkoff, c.dtkoff);
    EXPECT_EQ(p.readingMenu.jyEnabled, c.jy);
    EXPECT_EQ(p.readingMenu.agent, c.route == 1);
    const Form1* f = existingWindow<Form1>(p);
    // The main window is still hidden, so isVisible() would be false for the label at every level.
    // isVisibleTo(f) asks whether it would show together with its window.
    EXPECT_EQ(f->lblSpeek->isVisibleTo(f), c.level != 0);
    // The rest of the start values.
    EXPECT_EQ(p.store.winSize, 20);
    EXPECT_EQ(p.store.recLen, 256);
    EXPECT_EQ(p.spItem, -1);
    EXPECT_EQ(p.talkKuten, "。");
    EXPECT_EQ(p.talkTouten, "､");
    EXPECT_GT(p.charW, 0);
    EXPECT_GT(p.rowH, 0);
    // The load step makes the main window, as the label check above needs, but must not show it.
    EXPECT_FALSE(existingWindow<Form1>(p)->isVisible());
  }
}

TEST_F(SpeechAtStart, UserClipboardIsKeptAndTheSampleBoardRestored) {
  quiet();
  // The clipboard is filled before the load step, which saves its text in userClip; later speech
  // may go out over the same clipboard.
  clipSetText(QStringLiteral("mine"));
  put(QStringLiteral("サンプル試験結果.0__"), "packed");
  // The .000 file is the working board and .0__ its packed copy; the load step overwrites the
  // first with the second.
  put(QStringLiteral("サンプル試験結果.000"), "changed by the user");
  lunchLoadStep(p);
  EXPECT_EQ(p.userClip, "mine");
  EXPECT_EQ(readBytes(tp.path(QStringLiteral("サンプル試験結果.000"))), "packed");
}

// The board is put back only where it stands itself: a link the user put
// under its name leads to a board of the user's, which stays.
TEST_F(SpeechAtStart, TheSampleBoardIsNotPutBackThroughALink) {
  quiet();
  put(QStringLiteral("サンプル試験結果.0__"), "packed");
  put(QStringLiteral("my board"), "the user's own board");
  // The system call takes bytes, so encodeName turns the names into the file system's encoding.
  // The link must be in place before the load step, and a failed symlink would make the test
  // pointless.
  ASSERT_EQ(::symlink(QFile::encodeName(tp.path(QStringLiteral("my board"))).constData(),
                      QFile::encodeName(tp.path(QStringLiteral("サンプル試験結果.000"))).constData()),
            0);
  lunchLoadStep(p);
  EXPECT_EQ(readBytes(tp.path(QStringLiteral("my board"))), "the user's own board");
  // The content of the linked file is not enough: replacing the link by a real file would leave
  // that content alone and still lose the user's link.
  EXPECT_TRUE(QFileInfo(tp.path(QStringLiteral("サンプル試験結果.000"))).isSymLink());
}

class StartWindow : public StartTest {
 protected:
  FrmLunch* lunch = nullptr;
  void start() {
    StartResult r = startUp(p, {});
    ASSERT_EQ(r.action, StartAction::ShowLunch);
    lunch = existingWindow<FrmLunch>(p);
    ASSERT_NE(lunch, nullptr);
  }
};

TEST_F(StartWindow, ShownWithoutACommandLineAndFirstSpeaksItsFirstButton) {
  start();  // no settings files: speech on, clipboard route
  EXPECT_TRUE(lunch->isVisible());
  EXPECT_EQ(lunch->windowTitle(), "ようこそvokカルク");
  EXPECT_FALSE(existingWindow<Form1>(p)->isVisible());
  // The sheet window may not have been made yet; only a visible one is wrong.
  const frmSHEET* sheet = existingWindow<frmSHEET>(p);
  EXPECT_FALSE(sheet && sheet->isVisible());
  // Focus arrives through the event loop after the window is shown, so the test waits for it
  // instead of checking once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(lunch->Command2); }, test::kWaitMs));
  // On the clipboard route each utterance is put on the clipboard, so clip() gives the last thing
  // spoken.
  EXPECT_EQ(clip(), QStringLiteral("既存ファイル(N)ｺﾏﾝﾄﾞぼたん"));
  // Tab goes to 新規作成 and shows its help bubble.
  QTest::keyClick(lunch->Command2, Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(lunch->Command1); }, test::kWaitMs));
  EXPECT_TRUE(lunch->Text1->isVisible());
  EXPECT_EQ(clip(), QStringLiteral("新規作成(Y)ｺﾏﾝﾄﾞぼたん"));
  // The repeat key speaks the button with another ending than the focus change did, so this check
  // cannot pass on text left over from the Tab.
  QTest::keyClick(lunch->Command1, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(clip(), QStringLiteral("新規作成(Y)コマンドﾎﾞﾀﾝ"));
}

// Each stop Tab reaches is heard once, in the window's own words (its
// buttons "ｺﾏﾝﾄﾞぼたん"), though the window waits before it speaks: never
// first by the control's kind alone.
TEST_F(StartWindow, EachStopIsHeardOnceInItsOwnWords) {
  start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(lunch->Command2); }, test::kWaitMs));
  // Set after the first button has the focus, so the pause applies to the stops reached by Tab and
  // not to the opening.
  p.talkInterval = 0.5;
  QStringList heard;
  // Ties the connection to this scope. Locals die in reverse order, so guard goes before heard and
  // ends the connection while the list still exists.
  QObject guard;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &guard, [&heard] {
    // Emptying the clipboard also signals a change; only texts count as something heard.
    if (!QGuiApplication::clipboard()->text().isEmpty()) heard << QGuiApplication::clipboard()->text();
  });
  for (int i = 0; i < 11; ++i) {
    // Cleared before each key and counted only after settle(), so a second utterance that comes
    // late still shows up as a count of two.
    heard.clear();
    strike(Qt::Key_Tab);
    settle();
    const QString at = QApplication::focusWidget()->objectName();
    ASSERT_EQ(heard.size(), 1) << at.toStdString() << ": " << heard.join(u'|').toStdString();
    EXPECT_FALSE(heard[0].endsWith(QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ"))) << at.toStdString() << ": " << heard[0].toStdString();
  }
}

TEST_F(StartWindow, ShiftCtrlASpeaksTheDescription) {
  start();
  QTest::keyClick(lunch, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  // The text is long, so only its beginning and its end are compared; together they show that it
  // was spoken whole.
  EXPECT_TRUE(clip().startsWith(QStringLiteral("ようこそvokカルク。vokｶﾙｸは､1行2558文字までの行")));
  EXPECT_TRUE(clip().endsWith(QStringLiteral("ctrl+shift+SやAで､案内が繰り返されます｡")));
}

TEST_F(StartWindow, EscAnnouncesTheEndAndTheCloseBoxDoesNot) {
  put(QStringLiteral("vokTalk"), " 1 \r\n");
  put(QStringLiteral("mAgent"), " 1 \r\n");  // the character route: the engine records
  start();
  QTest::keyClick(lunch->Command2, Qt::Key_Escape);
  // The end of the program is recorded as an exit code and not carried out, so the same window can
  // be used again for the close box below.
  EXPECT_EQ(quits, std::vector<int>{0});
  EXPECT_TRUE(spoken().join(u'|').contains(QStringLiteral("ｳﾞｫｸｶﾙｸ ｼｭｳﾘｮｳ")));

  // Both records are emptied, so the checks after close() cannot be met by what Esc left behind.
  engine->calls.clear();
  quits.clear();
  lunch->close();  // the user's close box
  EXPECT_EQ(quits, std::vector<int>{0});
  EXPECT_FALSE(spoken().join(u'|').contains(QStringLiteral("ｼｭｳﾘｮｳ")));
}

TEST_F(StartWindow, LetterKeysOnTheButtonsChooseTheirCommand) {
  quiet();
  RecordingWindows* w = installRecordingWindows(p);
  start();
  // The letter decides and not the focused button: Y belongs to Command1 but is pressed on
  // Command3, and still opens the designer.
  QTest::keyClick(lunch->Command3, Qt::Key_Y);
  QTest::keyClick(lunch->Command2, Qt::Key_N);
  QTest::keyClick(lunch->Picture[1], Qt::Key_Y);  // a picture ignores letters
  // Still one after the Y on the picture, which shows that the picture passed it on to no command.
  EXPECT_EQ(w->designers.size(), 1u);
  ASSERT_EQ(w->choosers.size(), 1u);
  EXPECT_TRUE(w->choosers[0].fromStart);
}

TEST_F(StartWindow, EnterOnAButtonChoosesItsCommand) {
  quiet();
  RecordingWindows* w = installRecordingWindows(p);
  start();
  // Enter follows the focused button, unlike the letters: Command2 leads to the chooser and
  // Command1 to the designer.
  QTest::keyClick(lunch->Command2, Qt::Key_Return);
  ASSERT_EQ(w->choosers.size(), 1u);
  EXPECT_TRUE(w->choosers[0].fromStart);
  QTest::keyClick(lunch->Command1, Qt::Key_Return);
  EXPECT_EQ(w->designers.size(), 1u);
}

// Runs the load step alone, which fills the start values that openDataFile builds on and leaves
// the main window hidden. The tests then open files directly, with no command line in between.
class OpenSequence : public StartTest {
 protected:
  void SetUp() override {
    StartTest::SetUp();
    quiet();
    lunchLoadStep(p);
  }
};

TEST_F(OpenSequence, RefusedLayoutKeepsTheOpenDocument) {
  copySample();
  ASSERT_EQ(openDataFile(p, tp.path(QStringLiteral("サンプル住所録.txt"))), OpenResult::Opened);
  put(QStringLiteral("other.txt"), "");
  // The data file is fine and only its layout is unreadable, so the refusal must come before
  // anything of the open document is given up.
  put(QStringLiteral("kother.txt"), "not a layout\r\n");
  resetBeepCount();
  EXPECT_EQ(openDataFile(p, tp.path(QStringLiteral("other.txt"))), OpenResult::LayoutFailed);
  EXPECT_EQ(p.store.dataPath, tp.path(QStringLiteral("サンプル住所録.txt")));
  EXPECT_EQ(p.store.layout.itemCount, 5);
  EXPECT_GE(beepCount(), 1);
  // The old data file must still be open too, not just named in dataPath; its six records stay
  // countable.
  EXPECT_TRUE(p.store.file1.isOpen());
  EXPECT_EQ(p.store.recordCount(), 6);
}

TEST_F(OpenSequence, DataFileThatCannotBeOpenedKeepsTheOpenDocument) {
  copySample();
  ASSERT_EQ(openDataFile(p, tp.path(QStringLiteral("サンプル住所録.txt"))), OpenResult::Opened);
  // This layout is accepted, as the result DataFailed and not LayoutFailed shows. The failure thus
  // comes late, with the new layout already read.
  put(QStringLiteral("kd.txt"), "100  ' 0,m,, 0\r\n1000 'ID,L\r\n2000 ' 300\r\n");
  QDir(tp.dir.path()).mkdir(QStringLiteral("d.txt"));
  EXPECT_EQ(openDataFile(p, tp.path(QStringLiteral("d.txt"))), OpenResult::DataFailed);
  EXPECT_EQ(p.store.dataPath, tp.path(QStringLiteral("サンプル住所録.txt")));
  EXPECT_EQ(p.store.layout.itemCount, 5);
  // The refused file's layout differs from the open one, so item count and record length show that
  // nothing of it reached the store.
  EXPECT_EQ(p.store.recLen, 256);
  EXPECT_EQ(p.store.recordCount(), 6);
}

TEST_F(OpenSequence, BackupOnlyWhenAsked) {
  copySample();
  const QString data = tp.path(QStringLiteral("サンプル住所録.txt"));
  OpenOptions noBackup;
  noBackup.backup = false;
  openDataFile(p, data, noBackup);
  EXPECT_FALSE(QFile::exists(tp.path(QStringLiteral("サンプル住所録.vbk"))));
  // The same file is opened again with default options, which do ask for the backup.
  openDataFile(p, data);
  EXPECT_EQ(readBytes(tp.path(QStringLiteral("サンプル住所録.vbk"))), readBytes(data));
  // The layout's backup drops the k in front and takes .kbk, so both backups share the data file's
  // base name.
  EXPECT_EQ(readBytes(tp.path(QStringLiteral("サンプル住所録.kbk"))),
            readBytes(tp.path(QStringLiteral("kサンプル住所録.txt"))));
}

}  // namespace
}  // namespace vok::test
