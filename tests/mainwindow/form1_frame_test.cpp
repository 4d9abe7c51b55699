// The main window's frame: the ways out of the program and what they write,
// the menu keys seen from the input box, the record and item number fields,
// the justification label, and the files the window reads and writes.
#include "form1_fixture_test.h"
#include "design/DesignWindows.h"
#include "design/Form5.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QSet>
#include <QDir>
#include <QFile>
#include <QMenuBar>

#include "app/WindowOf.h"
#include "mainwindow/Form1HandOver.h"
#include "mainwindow/SpeechSettingsFile.h"
#include "mainwindow/Status.h"

using namespace vok;
using vok::test::MainWindowTest;
using vok::test::readBytes;
using vok::test::sj;
using vok::test::writeBytes;

namespace {

// Drives the real main window on a small data file and checks what each action leaves on disk, in
// the store and on the screen. Typed text goes from the input box into the current record's row.
// It reaches the file only later, when the cursor leaves the record or the window goes, so many
// checks read the file both before and after a step. The fixture's open() must come first; it
// clears the speech and beep records, so a test sees only what it caused itself. The plain TESTs
// further down need no window and call the settings, hand-over and status functions on a bare
// TestProgram.
class Frame : public MainWindowTest {
 protected:
  // Holds p.talkLevel as a number with a blank on each side and CRLF, so level 2 reads " 2 \r\n".
  std::string vokTalk() { return readBytes(p.appDir + "vokTalk"); }
  // Holds p.talkOut in the same form as vokTalk.
  std::string mAgent() { return readBytes(p.appDir + "mAgent"); }
};

}  // namespace

TEST_F(Frame, EscAtTheStartOfEntryAsksWritesAndEnds) {
  open({4, 6}, {"0001alpha"});
  p.talkLevel = 2;
  enter(QStringLiteral("9"));  // committed into the row, not yet in the file
  // Enter has only moved from item 0 to item 1 of the same record, so nothing has been written
  // yet.
  ASSERT_EQ(file().substr(0, 4), "0001");

  // A single answer is queued, and 2 keeps the program running. The second Esc below finds the
  // queue empty and does end it.
  okcanAnswers = {2};
  key(Qt::Key_Escape);
  ASSERT_EQ(okcanAsked.size(), 1u);
  EXPECT_EQ(okcanAsked[0], QStringLiteral("データ記入開始時escape入力がありました、vokカルク終了しますか？"));
  EXPECT_FALSE(ended);
  EXPECT_EQ(file().substr(0, 4), "9   ");  // written before the question

  key(Qt::Key_Escape);
  EXPECT_TRUE(ended);
  EXPECT_EQ(vokTalk(), " 2 \r\n");
  EXPECT_EQ(mAgent(), " 0 \r\n");
  EXPECT_TRUE(spoken.contains(QStringLiteral("ｳﾞｫｸｶﾙｸ ｼｭｳﾘｮｳ")));
}

// At level 0 Esc skips both the question and the settings files, but the pending row must still be
// saved.
TEST_F(Frame, EscWithSpeechOffEndsAtOnceWithoutWritingTheSettings) {
  open({4, 6}, {"0001alpha"});
  // Seeds one settings file and leaves the other absent, so a settings write would show as changed
  // bytes in vokTalk or as a new mAgent.
  writeBytes(p.appDir + "vokTalk", " 1 \r\n");
  enter(QStringLiteral("9"));
  key(Qt::Key_Escape);
  EXPECT_TRUE(ended);
  EXPECT_EQ(file().substr(0, 4), "9   ");
  EXPECT_EQ(vokTalk(), " 1 \r\n");
  EXPECT_FALSE(QFile::exists(p.appDir + "mAgent"));
}

// Text in the box takes Esc first; the way out is reached only from an empty box.
TEST_F(Frame, EscWithTextInTheBoxOnlyClearsIt) {
  open({4, 6}, {"0001alpha"});
  type(QStringLiteral("xy"));
  key(Qt::Key_Escape);
  EXPECT_TRUE(box()->text().isEmpty());
  EXPECT_TRUE(okcanAsked.empty());
  EXPECT_FALSE(ended);
  // Typing had been echoed here; once the box is cleared the stored cell shows again, since "xy"
  // was never committed.
  EXPECT_EQ(existingWindow<frmSHEET>(p)->Picture2->lastText(), QStringLiteral("0001"));
}

// The box is empty, so without the mark this Esc would lead to the exit question. The range has to
// be dealt with before that.
TEST_F(Frame, EscWhileARangeIsMarkedClearsTheRangeOnly) {
  open({4, 6}, {"0001alpha"});
  p.store.rangeMode = 1;
  p.store.rangeFirstREC = p.store.rangeLastREC = 1;
  key(Qt::Key_Escape);
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_EQ(p.store.rangeLastREC, 0);
  EXPECT_TRUE(okcanAsked.empty());
  EXPECT_FALSE(ended);
}

// Ending is caught by the fixture's onQuit, so the process lives on and both ways out can run in
// one test.
TEST_F(Frame, ClosingTheWindowKeepsCommittedCellsAndTheSettings) {
  // The close box and the exit command both unload the window.
  for (bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "exit command" : "close box");
    open({4, 6}, {"0001alpha", "0002beta"});
    p.talkLevel = 0;
    p.talkOut = 1;
    key(Qt::Key_Return);
    // "gamma" is 5 bytes in an item of 6, so it does not commit by itself; Enter commits it and,
    // from the last item, goes on to record 2.
    enter(QStringLiteral("gamma"));  // record 2 now; record 1 written
    enter(QStringLiteral("7"));       // into record 2's row only
    ASSERT_EQ(file().substr(256, 4), "0002");
    if (byMenu) f->menuAction(QStringLiteral("mnuEND"))->trigger();
    else f->close();
    EXPECT_TRUE(ended);
    // Record 2's pending "7" is written on the way out, padded to its 4 bytes.
    EXPECT_EQ(file(), rec("0001gamma") + rec("7   beta"));
    // Unlike Esc with speech off, this way out writes both settings even at level 0.
    EXPECT_EQ(vokTalk(), " 0 \r\n");
    EXPECT_EQ(mAgent(), " 1 \r\n");
    // The next pass needs new windows, so both are removed in the order TearDown uses. The ended
    // flag must be reset by hand because open() does not do it.
    delete existingWindow<frmSHEET>(p);
    delete existingWindow<Form1>(p);
    ended = false;
  }
}

// While p.busy is set, entry is refused with a beep and the window will not close, so neither path
// can write to the data file.
TEST_F(Frame, AWholeFileOperationKeepsTheDataFileFromBeingTouched) {
  open({4, 6}, {"0001alpha"});
  p.busy = true;
  enter(QStringLiteral("9"));
  // Only a lower bound, because both the typed character and Enter may beep.
  EXPECT_GE(beeps, 1);
  EXPECT_EQ(textToSjis(getItemC(p, 0)), "0001");
  f->close();
  EXPECT_FALSE(ended);
  EXPECT_TRUE(f->isVisible());
  // Cleared so that teardown deletes the windows with no operation marked as running.
  p.busy = false;
}

TEST_F(Frame, MenuKeysReachTheirCommandsFromTheInputBox) {
  open({4, 6}, {"0001alpha"});
  QStringList ran;
  // Replaces the real commands with recorders. The names stand in the same order as the keys
  // pressed below, K with menuRKILL through Y with mnuIPASTE, so comparing the lists checks each
  // pairing.
  for (const char* name : {"menuRKILL", "mnuCTRLU", "mnuCTRLD", "mnuCTRLP", "mnuF", "mnuSPITEM", "mnuIPASTE"})
    f->setCommand(QString::fromLatin1(name), [&ran, name] { ran << QString::fromLatin1(name); });
  // Gives the box something to lose: a line edit has its own uses for some of these keys, such as
  // Ctrl+A to select everything.
  type(QStringLiteral("ab"));
  for (Qt::Key k : {Qt::Key_K, Qt::Key_U, Qt::Key_D, Qt::Key_P, Qt::Key_F, Qt::Key_A, Qt::Key_Y})
    key(k, Qt::ControlModifier);
  EXPECT_EQ(ran, (QStringList{"menuRKILL", "mnuCTRLU", "mnuCTRLD", "mnuCTRLP", "mnuF", "mnuSPITEM", "mnuIPASTE"}));
  EXPECT_EQ(box()->text(), QStringLiteral("ab"));  // the box did not take them as editing keys

  // The reading level from the input box, with the "Speek!" label.
  key(Qt::Key_F11);
  EXPECT_EQ(p.talkLevel, 1);
  EXPECT_TRUE(f->lblSpeek->isVisible());
  key(Qt::Key_F11, Qt::ControlModifier);
  EXPECT_EQ(p.talkLevel, 2);
  key(Qt::Key_F12, Qt::ControlModifier);
  EXPECT_EQ(p.talkLevel, 0);
  EXPECT_FALSE(f->lblSpeek->isVisible());
}

TEST_F(Frame, AltLettersOpenTheirMenusAndNoButtonSharesOne) {
  open({4, 6}, {"0001alpha"});
  QSet<QKeyCombination> titles;
  for (QAction* a : f->menuBar()->actions()) {
    const QKeySequence k = QKeySequence::mnemonic(a->text());
    if (!a->isVisible() || k.isEmpty()) continue;
    // Recorded before the test for a menu, so the key of a title that is itself a command also
    // counts as taken from the buttons.
    titles.insert(k[0]);
    if (!a->menu()) continue;  // a title that is a command itself
    // Each round starts with the window active and the box focused, because the menu opened in the
    // round before may have moved the focus.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
    box()->setFocus();
    QTest::keyClick(box(), k[0].key(), Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return a->menu()->isVisible(); }, test::kWaitMs)) << a->text().toStdString();
    // Not a button that took the key (or the focus) first.
    EXPECT_EQ(qobject_cast<QAbstractButton*>(QApplication::focusWidget()), nullptr) << a->text().toStdString();
    a->menu()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a->menu()->isVisible(); }, test::kWaitMs));
  }
  // The buttons keep the access keys no menu uses (and their Ctrl keys).
  for (QAbstractButton* b : f->findChildren<QAbstractButton*>()) {
    const QKeySequence k = QKeySequence::mnemonic(b->text());
    if (k.isEmpty()) continue;
    // Qt gives a button a shortcut from the & in its text. That shortcut must be gone exactly when
    // a menu title has the same key, and must remain otherwise.
    EXPECT_EQ(b->shortcut().isEmpty(), titles.contains(k[0])) << b->text().toStdString();
  }
  // Named buttons of both kinds, since the loop alone would also pass if no button had an access
  // key.
  EXPECT_TRUE(f->Command2->shortcut().isEmpty());
  EXPECT_TRUE(f->Command3->shortcut().isEmpty());
  EXPECT_FALSE(f->Command1->shortcut().isEmpty());
}

TEST_F(Frame, MenuBarHoldsTheTreeWithHiddenEntriesOutOfSight) {
  open({4, 6}, {"0001alpha"});
  QStringList bar;
  for (QAction* a : f->menuBar()->actions())
    if (a->isVisible() && !a->isSeparator()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{"ﾌｧｲﾙ(&F)", "他ﾌｧｲﾙ参照(&B)", "項目移動(&J)", "ｸﾘｯﾌﾟ操作(&Y)", "表ﾃﾞｻﾞｲﾝ変更(&K)",
                              "編集1(&H)", "編集2(&E)", "統計処理(&S)", "時系列ﾃﾞｰﾀ処理(&W)", "その他ﾃﾞｰﾀ利用(&P)",
                              "ﾊﾞﾘｴｰｼｮﾝﾌｧｲﾙ作成(&O)", "電話(&T)", "読み上(&R)", "ｷｰ操作一覧等(&L)", "ﾍﾙﾌﾟ(&Z)",
                              "白地図"}));
  for (const char* hidden : {"mnuCVOK", "mnuClipAp", "mnuClclear", "mnuBi", "mnuAR", "mnuGSR", "mnuIQ", "mnuAGENT",
                             "mnuREFCLR", "mnuFRI", "mnuEK", "mnuTM"}) {
    QAction* a = f->menuAction(QString::fromLatin1(hidden));
    // Hidden entries must still exist as actions; the assertion also keeps the next line from
    // using a null pointer.
    ASSERT_NE(a, nullptr) << hidden;
    EXPECT_FALSE(a->isVisible()) << hidden;
  }
  EXPECT_TRUE(f->menuAction("mnuREF")->isChecked());
  EXPECT_EQ(f->menuAction("mnuApend")->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+F11")));
  EXPECT_EQ(f->menuAction("mnuenddoc")->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+F9")));
  EXPECT_EQ(f->menu("mnuVAR")->actions().size(), 3);

  // Entries left without a command do nothing, silently; entries whose
  // windows are not built yet change nothing and beep.
  const std::string before = file();
  const struct {
    const char* name;
    int beeps;
  } chosen[] = {{"mnuMREC", 0},    {"mnuMITEM", 0}, {"mnuRCcon", 0}, {"mnuClipAp", 0},
                {"mnuClclear", 0}, {"mnuBi", 0}};
  for (const auto& c : chosen) {
    // Reset for each entry so that a beep is charged to the one that made it.
    beeps = 0;
    f->menuAction(QString::fromLatin1(c.name))->trigger();
    EXPECT_EQ(beeps, c.beeps) << c.name;
  }
  EXPECT_EQ(file(), before);
  EXPECT_EQ(p.store.curREC, 1);
  // A wired entry runs its command and no beep.
  beeps = 0;
  f->menuAction("mnuBACK")->trigger();
  EXPECT_EQ(beeps, 0);
}

TEST_F(Frame, EveryMenuTitleStaysOnTheBarAndIsHeardWalkingIt) {
  open({4, 6}, {"0001alpha"});
  QMenuBar* bar = f->menuBar();
  QApplication::processEvents();
  // The window as it opens fits a 1024 x 768 screen, and its bar shows every
  // title inside it, none over another and none behind an overflow button.
  EXPECT_LE(f->frameGeometry().width(), 1024);
  EXPECT_LE(f->frameGeometry().height(), 768);
  QList<QAction*> titles;
  for (QAction* a : bar->actions())
    if (a->isVisible() && !a->isSeparator()) titles << a;
  ASSERT_EQ(titles.size(), 16);
  QRect shown = bar->rect();
  for (QAction* a : titles) {
    const QRect r = bar->actionGeometry(a);
    EXPECT_FALSE(r.isEmpty()) << a->text().toStdString();
    EXPECT_TRUE(shown.contains(r)) << a->text().toStdString();
    // Compares every pair of titles, which also catches a second row laid over the first.
    for (QAction* b : titles)
      if (b != a) {
        EXPECT_FALSE(r.intersects(bar->actionGeometry(b))) << a->text().toStdString();
      }
  }
  EXPECT_TRUE(f->rect().contains(bar->geometry()));
  // This is the name Qt gives the button that collects titles for which the bar has no room.
  for (QWidget* w : bar->findChildren<QWidget*>(QStringLiteral("qt_menubar_ext_button")))
    EXPECT_FALSE(w->isVisible());
  // The input box and the fields are not covered by a taller bar.
  EXPECT_GE(f->centralWidget()->geometry().top(), bar->geometry().bottom());

  // The titles with an access key open by it; 電話 is a command itself.
  QStringList ran;
  f->setCommand(QStringLiteral("mnuTEL"), [&ran] { ran << QStringLiteral("mnuTEL"); });
  QTest::keyClick(box(), Qt::Key_T, Qt::AltModifier);
  EXPECT_EQ(ran, QStringList{QStringLiteral("mnuTEL")});
  box()->setFocus();

  // From 時系列ﾃﾞｰﾀ処理 Right walks the second row, on past 白地図 to the
  // first title; Left comes back. Each title is spoken as it is reached.
  p.talkLevel = 2;
  spoken.clear();
  QTest::keyClick(box(), Qt::Key_W, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f->menu(QStringLiteral("mnuSrial"))->isVisible(); }, test::kWaitMs));
  // With a menu open the popup takes the keys. On a title without a menu, such as 電話 or 白地図, no
  // popup is open and the key goes to the focused widget instead.
  auto press = [](Qt::Key k) {
    QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
    ASSERT_NE(to, nullptr);
    QTest::keyClick(to, k);
  };
  // 時系列ﾃﾞｰﾀ処理 is title 8 of 0 to 15, so eight steps reach 16, which wraps to title 0, ﾌｧｲﾙ.
  for (int i = 0; i < 8; ++i) press(Qt::Key_Right);
  EXPECT_EQ(bar->activeAction(), f->menuAction(QStringLiteral("mnuFILE")));
  press(Qt::Key_Left);
  EXPECT_EQ(bar->activeAction(), f->menuAction(QStringLiteral("mnuWhite")));
  // Ten announcements: one for opening by Alt+W, eight for Right and one for Left.
  EXPECT_EQ(spoken, (QStringList{"時系列ﾃﾞｰﾀ処理(W)トップメニュー", "その他ﾃﾞｰﾀ利用(P)トップメニュー",
                                 "ﾊﾞﾘｴｰｼｮﾝﾌｧｲﾙ作成(O)トップメニュー", "電話(T)トップメニュー",
                                 "読み上(R)トップメニュー", "ｷｰ操作一覧等(L)トップメニュー", "ﾍﾙﾌﾟ(Z)トップメニュー",
                                 "白地図", "ﾌｧｲﾙ(F)トップメニュー", "白地図"}));
  while (QApplication::activePopupWidget() || bar->activeAction()) press(Qt::Key_Escape);
  // Walking across 電話 must not run it; the one entry is from Alt+T above.
  EXPECT_TRUE(ran.size() == 1);
  p.talkLevel = 0;
}

TEST_F(Frame, EntryItemsLabelOpensTheChoice) {
  open({4, 6}, {"0001alpha"});
  // The fixture installs only the main window's events, so the design windows are added here
  // before the click needs Form5.
  installDesignWindows(p);
  QTest::mouseClick(f->Label6, Qt::LeftButton);
  Form5* w = Form5::existing(p);
  ASSERT_TRUE(w && w->loaded());
  // Opening the choice already switches off entry into all items.
  EXPECT_EQ(p.store.allItemEntry, 0);
  EXPECT_EQ(beeps, 0);
  // TearDown does not know Form5, so the test deletes it.
  delete w;
  EXPECT_EQ(file(), rec("0001alpha"));
}

TEST_F(Frame, RecordFieldJumpsAfterWritingTheRecord) {
  open({4, 6}, {"0001alpha", "0002beta", "0003gamma"});
  enter(QStringLiteral("9"));
  f->txtREC->setFocus();
  f->txtREC->selectAll();
  type(QStringLiteral("0"), f->txtREC);
  key(Qt::Key_Return, Qt::NoModifier, f->txtREC);
  EXPECT_EQ(beeps, 1);
  // Record 0 does not exist: the field goes back to the current record and the focus returns to
  // the box.
  EXPECT_EQ(f->txtREC->text(), QStringLiteral(" 1"));
  EXPECT_TRUE(box()->hasFocus());

  p.talkLevel = 1;
  f->txtREC->setFocus();
  f->txtREC->selectAll();
  spoken.clear();
  type(QStringLiteral("3"), f->txtREC);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral("3"));  // typed digits, not a cell
  key(Qt::Key_Return, Qt::NoModifier, f->txtREC);
  EXPECT_EQ(p.store.curREC, 3);
  p.talkLevel = 0;
  // A jump changes the record and keeps the item, here the 1 that Enter had reached.
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_EQ(file().substr(0, 4), "9   ");
  EXPECT_EQ(textToSjis(getItemC(p, 1)), "gamma ");

  // The new record past the last cannot be reached this way.
  f->txtREC->setFocus();
  f->txtREC->selectAll();
  type(QStringLiteral("4"), f->txtREC);
  key(Qt::Key_Return, Qt::NoModifier, f->txtREC);
  EXPECT_EQ(p.store.curREC, 3);
}

TEST_F(Frame, ItemFieldRefusesAnItemPastTheLast) {
  // Six items of one byte, numbered 0 to 5, so 9 is past the last.
  open({1, 1, 1, 1, 1, 1}, {"abcdef"});
  key(Qt::Key_Return);
  ASSERT_EQ(p.store.curItem, 1);
  f->txtItemnum->setFocus();
  f->txtItemnum->selectAll();
  type(QStringLiteral("9"), f->txtItemnum);
  // The refusal comes at the keystroke, before Enter. The field falls to 0, not back to the
  // current item 1, so the Enter that follows moves to item 0.
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(f->txtItemnum->text(), QStringLiteral("0"));
  key(Qt::Key_Return, Qt::NoModifier, f->txtItemnum);
  EXPECT_EQ(p.store.curItem, 0);
  EXPECT_TRUE(box()->hasFocus());
}

TEST_F(Frame, JustificationLabelRewritesEveryRecord) {
  open({4, 6}, {"0001ab", "0002cd"}, {"L", "L"});
  // The label acts on the current item, so the cursor is first moved to item 1.
  key(Qt::Key_Return);
  f->txtLR->setText(QStringLiteral("ｌ"));  // a full-width lower-case l counts as L
  QTest::mouseClick(f->Label9, Qt::LeftButton);
  EXPECT_EQ(p.store.layout.itemLR[1], QStringLiteral("R"));
  // Both records are rewritten, not just the current one: "ab" moves behind four blanks in its 6
  // bytes, and item 0 is untouched.
  EXPECT_EQ(file(), rec("0001    ab") + rec("0002    cd"));
  // A second program reads the layout from disk, which shows that the new mark was saved and not
  // only changed in memory.
  test::TestProgram other;
  EXPECT_TRUE(readKfile(other.p, data));
  EXPECT_EQ(other.p.store.layout.itemLR[1], QStringLiteral("R"));
}

TEST_F(Frame, WordProcessorEditingOnlyForASingleItemFile) {
  open({4, 6}, {"0001ab"});
  EXPECT_FALSE(f->menuAction("mnuW")->isEnabled());
  delete existingWindow<frmSHEET>(p);
  delete existingWindow<Form1>(p);
  open({20}, {"a line"});
  EXPECT_TRUE(f->menuAction("mnuW")->isEnabled());
}

TEST(SpeechSettings, WrittenByteForByteAndReadBackWithDefaults) {
  test::TestProgram t;
  t.p.talkLevel = 2;
  t.p.talkOut = 1;
  // An empty string means success.
  ASSERT_EQ(writeSpeechSettings(t.p), QString());
  EXPECT_EQ(readBytes(t.path("vokTalk")), " 2 \r\n");
  EXPECT_EQ(readBytes(t.path("mAgent")), " 1 \r\n");
  // Cleared so that the values read back can only come from the files.
  t.p.talkLevel = t.p.talkOut = 0;
  readSpeechSettings(t.p);
  EXPECT_EQ(t.p.talkLevel, 2);
  EXPECT_EQ(t.p.talkOut, 1);

  // Only the first field counts and the line end may be missing. Text that is no number, and
  // levels outside the range such as 7 or -1, give 0.
  struct Case {
    const char* bytes;  // nullptr: no file
    int level;
  } cases[] = {{nullptr, 0}, {"", 0}, {"1", 1}, {"  2  \r\n", 2}, {"x2", 0}, {"7 \r\n", 0}, {"-1 \r\n", 0},
               {"2,3\r\n", 2}};
  for (const Case& c : cases) {
    test::TestProgram u;
    if (c.bytes) writeBytes(u.path("vokTalk"), c.bytes);
    // A value no case expects, so the default 0 must really be set by the reader and not just left
    // over.
    u.p.talkLevel = 9;
    readSpeechSettings(u.p);
    EXPECT_EQ(u.p.talkLevel, c.level) << (c.bytes ? c.bytes : "(none)");
    EXPECT_EQ(u.p.talkOut, 0);
  }
}

TEST(HandOver, ReadsQuotedValuesAndDeletesTheFile) {
  test::TestProgram t;
  writeBytes(t.path("vokHAGAKI"), sj("x,1,2,\"3\",4\r\n\"山田, 太郎\"\r\n2\r\n一行目\r\n\"二,行目\"\r\n"));
  readHandOver(t.p, t.dir.path());
  EXPECT_TRUE(t.p.hgRun);
  EXPECT_EQ(t.p.hgItemC, QStringLiteral("3"));
  EXPECT_EQ(t.p.hgFind, QStringLiteral("山田, 太郎"));
  EXPECT_EQ(t.p.hgText, QStringLiteral("一行目\r\n二,行目\r\n"));
  EXPECT_FALSE(QFile::exists(t.path("vokHAGAKI")));

  test::TestProgram u;
  // A count of 0 is complete: the run is still a hand-over, with empty text.
  writeBytes(u.path("vokHAGAKI"), "a,b,c,d,e\r\nfind\r\n0\r\n");
  readHandOver(u.p, u.dir.path());
  EXPECT_TRUE(u.p.hgRun);
  EXPECT_TRUE(u.p.hgText.isEmpty());
}

TEST(HandOver, AnIncompleteFileIsLeftAndTheRunIsOrdinary) {
  // Counts past what the file holds, up to the largest numbers, included.
  for (const char* bytes : {"a,b,c\r\n", "a,b,c,d,e\r\nfind\r\nmany\r\n", "a,b,c,d,e\r\nfind\r\n3\r\nonly one\r\n",
                            "a,b,c,d,e\r\nfind\r\n2147483647\r\nx\r\n", "a,b,c,d,e\r\nfind\r\n2147483640\r\nx\r\n",
                            "a,b,c,d,e\r\nfind\r\n1e300\r\nx\r\n", "a,b,c,d,e\r\nfind\r\n9223372036854775807\r\n"}) {
    // A file is consumed only when it is whole. The counts near the 32-bit and 64-bit limits must
    // be refused without overflowing or reserving room for that many lines.
    test::TestProgram t;
    writeBytes(t.path("vokHAGAKI"), bytes);
    readHandOver(t.p, t.dir.path());
    EXPECT_FALSE(t.p.hgRun) << bytes;
    EXPECT_TRUE(QFile::exists(t.path("vokHAGAKI"))) << bytes;
  }
  test::TestProgram none;
  readHandOver(none.p, none.dir.path());
  EXPECT_FALSE(none.p.hgRun);
}

TEST(StatusTexts, EntryItemsAndInputBoxWidth) {
  test::TestProgram t;
  // itemCount is the number of the last item, so this layout has items 0 to 5 and entryItem[5] is
  // still listed.
  t.p.store.layout.itemCount = 5;
  t.p.store.allItemEntry = 0;
  EXPECT_EQ(entryItemsText(t.p), QString());
  t.p.store.entryItem[0] = t.p.store.entryItem[2] = t.p.store.entryItem[5] = 1;
  EXPECT_EQ(entryItemsText(t.p), QStringLiteral("0,2,5,"));
  t.p.store.allItemEntry = 1;
  EXPECT_EQ(entryItemsText(t.p), QStringLiteral("全項目"));
  // 40 bytes at 136 twips make 5440, which fits. In the narrower window the box is cut to what is
  // left of its start, less a margin of 200: 6000 - 1000 - 200 = 4800.
  EXPECT_EQ(inputBoxWidthTwips(40, 136, 9000, 1000), 5440);
  EXPECT_EQ(inputBoxWidthTwips(40, 136, 6000, 1000), 4800);
  t.p.store.inputLimit = 12;
  EXPECT_EQ(limitLabelText(t.p), QStringLiteral("制限字数: 12"));
}

TEST_F(Frame, ViewsFollowTheMainWindowsState) {
  open({4, 6}, {"0001ab"});
  f->setWindowState(Qt::WindowMinimized);
  // Tests the single flag, since a window state can combine several.
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->windowState() & Qt::WindowMinimized);
  f->setWindowState(Qt::WindowNoState);
  EXPECT_FALSE(existingWindow<frmSHEET>(p)->windowState() & Qt::WindowMinimized);
}

TEST_F(Frame, HandOverRunSearchesAtTheFirstActivationOnly) {
  open({4, 6}, {"0001ab"});
  int searches = 0;
  f->setCommand(QStringLiteral("mnuSEARCH"), [&] { ++searches; });
  // Set after open(), so the activation made there is not the one that searches; the first round
  // of the loop is.
  p.hgRun = true;
  for (int i = 0; i < 2; ++i) {
    // Going to the sheet first takes the activation away from the main window, so each round
    // really activates it again.
    existingWindow<frmSHEET>(p)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(existingWindow<frmSHEET>(p), test::kWaitMs));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
  }
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(p.msgVar[0].toInt(), 99);
  EXPECT_TRUE(f->firstActivated());
}
