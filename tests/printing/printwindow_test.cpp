// The data list window by real keys: its opening choices, Enter on a check
// box and on an option, "中止(ESC)" before and during a run, the block
// window and the blocks' apology, its speech; and the printing entries of the main window's menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <map>

#include "app/WindowOf.h"
#include "PrintFixture.h"
#include "app/OpMode.h"
#include "mainwindow/MainWindowPort.h"
#include "datatools/DataWindows.h"
#include "datatools/FrmBROCK.h"
#include "mainwindow/MenuCommands.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "printing/PrintMenus.h"
#include "printing/frmPRINT.h"

using namespace vok;
using namespace vok::test;

namespace {

// Stands in for the main window's menu: wirePrintMenus stores each command here by name and run()
// calls it directly. The lookup uses at(), so running a name that was never wired throws, and
// setting a name twice keeps the later command.
struct Menus : MenuCommands {
  std::map<QString, std::function<void()>> commands;
  void setCommand(const QString& name, std::function<void()> command) override { commands[name] = std::move(command); }
  QAction* menuAction(const QString&) const override { return nullptr; }
  void run(const char* name) { commands.at(QString::fromUtf8(name))(); }
};

// A print document of three records with items 4 and 6 wide, plus the list window on it. w stays
// null until open() is called, so a test that opens the window from the menu must reach it through
// existingWindow. Keys go to whatever widget has the focus, so the window has to be active before
// key() is used.
struct Win : PrintDoc {
  frmPRINT* w = nullptr;
  Win() : PrintDoc({4, 6}, {{"1", "a"}, {"2", "b"}, {"3", "c"}}) {}
  // Looks the window up through p rather than deleting w, because the menu can have opened it
  // without w being set; deleting null is harmless when there is none.
  ~Win() { delete existingWindow<frmPRINT>(p); }

  void open() {
    w = frmPRINT::instance(p);
    w->open();
    // key() sends to the focus widget, so the window must be active before any key is sent. A
    // failed assertion here leaves open() only, not the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  }
  std::vector<int>& redisplays = static_cast<RecordingMainWindow&>(*p.mainWindow).redisplays;
  bool printerOpen() { return printerOf(p).documentOpen(); }
  static QWidget* focus() { return QApplication::focusWidget(); }
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), static_cast<Qt::Key>(k), m); }
};

TEST(PrintWindow, OpensOnTheWholeFileWithoutARangeAndOnTheRangeWithOne) {
  {
    Win t;
    t.open();
    EXPECT_EQ(t.w->windowTitle(), QStringLiteral("ﾃﾞｰﾀの印字"));
    EXPECT_FALSE(t.w->Option1->isEnabled());
    EXPECT_TRUE(t.w->Option2->isChecked());
    EXPECT_EQ(Win::focus(), t.w->Option2);
    EXPECT_EQ(t.p.opMode, OpMode::PRINT);
    for (QCheckBox* c : {t.w->Check1, t.w->Check2, t.w->Check3}) EXPECT_FALSE(c->isChecked());
  }
  for (int mode : {1, 2, 3}) {
    Win t;
    t.p.store.rangeMode = mode;
    t.open();
    EXPECT_TRUE(t.w->Option1->isEnabled()) << mode;
    EXPECT_TRUE(t.w->Option1->isChecked()) << mode;
    EXPECT_FALSE(t.w->Option3->isChecked()) << mode;
  }
}

TEST(PrintWindow, EnterOnACheckBoxTogglesItAndEnterOnAnOptionPrints) {
  Win t;
  t.open();
  t.key(Qt::Key_Tab);
  ASSERT_EQ(Win::focus(), t.w->Check1);
  t.key(Qt::Key_Tab);
  ASSERT_EQ(Win::focus(), t.w->Check2);
  t.key(Qt::Key_Return);
  EXPECT_TRUE(t.w->Check2->isChecked());
  EXPECT_TRUE(t.rec->docs.empty()) << "Enter on a check box does not print";
  t.key(Qt::Key_Return);
  EXPECT_FALSE(t.w->Check2->isChecked());
  // The third Enter leaves the box checked (on, off, on), so the run below rules its lines; the
  // tests that leave it unchecked get bare records such as "1   a     ".
  t.key(Qt::Key_Return);
  t.key(Qt::Key_Tab, Qt::ShiftModifier);
  t.key(Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_EQ(Win::focus(), t.w->Option2);
  t.key(Qt::Key_Return);

  ASSERT_EQ(t.rec->printed().size(), 1u);
  // Widths 4 and 6 plus the bar between them make 11 dashes between the corners; a ruled line
  // stands between records, and the frame closes as it opens.
  EXPECT_EQ(t.printed().texts(), qsl({"+-----------+", "|1   |a     |", "|----+------|", "|2   |b     |",
                                      "|----+------|", "|3   |c     |", "+-----------+"}));
  EXPECT_EQ(t.w->lastOutcome, PrintOutcome::Printed);
  EXPECT_FALSE(t.w->isVisible());
  EXPECT_EQ(t.refreshed, std::vector<int>{1});
  EXPECT_TRUE(t.p.opMode.isEmpty());
}

TEST(PrintWindow, PrintingTheWholeFileLeavesTheMarkedRange) {
  Win t;
  RecordStore& s = t.p.store;
  s.rangeMode = 2;
  s.rangeFirstREC = 3;
  s.rangeLastREC = 2;  // marked upwards
  s.rangeFirstItem = 0;
  s.rangeLastItem = 1;
  t.open();
  t.key(Qt::Key_Down);
  ASSERT_TRUE(t.w->Option2->isChecked());
  t.key(Qt::Key_Return);
  EXPECT_EQ(t.printed().texts(), qsl({"1   a     ", "2   b     ", "3   c     "}));
  // The range stays 3 to 2 as marked: it is neither sorted nor widened to 1 to 3 for the
  // whole-file run, so the second opening below can still offer it.
  EXPECT_EQ(s.rangeFirstREC, 3);
  EXPECT_EQ(s.rangeLastREC, 2);
  EXPECT_EQ(s.rangeMode, 2);

  t.open();
  ASSERT_TRUE(t.w->Option1->isChecked());
  t.key(Qt::Key_Return);
  // Index 1 is the second document. The range stored as 3 to 2 prints in ascending order, so
  // record 2 comes first.
  EXPECT_EQ(t.printed(1).texts(), qsl({"2   b     ", "3   c     "}));
}

TEST(PrintWindow, EscapeClosesWithoutPrintingAndKeepsTheMode) {
  Win t;
  t.open();
  t.key(Qt::Key_Escape);
  EXPECT_FALSE(t.w->isVisible());
  EXPECT_TRUE(t.rec->docs.empty());
  // A printed run empties opMode and refreshes; leaving by Esc before the run does neither and
  // shows up in redisplays instead.
  EXPECT_EQ(t.p.opMode, OpMode::PRINT);
  EXPECT_TRUE(t.refreshed.empty());
  EXPECT_FALSE(t.redisplays.empty());
}

TEST(PrintWindow, EscapeDuringTheRunStopsItWithoutASecondDocument) {
  Win t;
  t.open();
  int turns = 0;
  t.Doc::events->step = [&] {
    // The key arrives from inside the run, while the Enter below has not yet returned. On the
    // second turn only record 1 is out, so the stopped document holds that one line.
    if (++turns == 2) QTest::keyClick(Win::focus(), Qt::Key_Escape);
  };
  t.key(Qt::Key_Return);
  EXPECT_EQ(t.w->lastOutcome, PrintOutcome::Stopped);
  ASSERT_EQ(t.rec->docs.size(), 1u);
  EXPECT_EQ(t.printed().texts(), qsl({"1   a     "}));
  EXPECT_FALSE(t.w->isVisible());
  EXPECT_FALSE(t.w->running());
  // The run that ended by the window's own Esc does not refresh on top.
  EXPECT_TRUE(t.refreshed.empty());
}

TEST(PrintWindow, TheProgressWindowsStopEndsTheListAndTheWindowCloses) {
  Win t;
  // Set before the window opens; the stop at the third event comes when records 1 and 2 are out
  // and keeps record 3 off the paper.
  t.stopAtEvent = 3;
  t.open();
  t.key(Qt::Key_Return);
  EXPECT_EQ(t.w->lastOutcome, PrintOutcome::Stopped);
  ASSERT_EQ(t.rec->docs.size(), 1u);
  EXPECT_EQ(t.printed().texts(), qsl({"1   a     ", "2   b     "}));
  EXPECT_FALSE(t.w->isVisible());
}

TEST(PrintWindow, BlocksOpenTheBlockWindowThenApologiseAndPrintNothing) {
  Win t;
  installDataToolWindows(t.p);  // the block window is reached through the data tools port
  t.open();
  t.key(Qt::Key_Down);
  ASSERT_TRUE(t.w->Option3->isChecked());
  FrmBROCK* b = FrmBROCK::existing(t.p);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->isVisible());
  EXPECT_TRUE(b->Label1->text().startsWith(QStringLiteral("記録と項目の印字範囲を")));
  EXPECT_EQ(t.beeps, 0);
  ASSERT_TRUE(QTest::qWaitForWindowActive(b, test::kWaitMs));
  EXPECT_EQ(Win::focus(), b->Text1);
  // A sound block gives the print window the focus back; the block window stays.
  b->Text1->setText(QStringLiteral("1-2"));
  b->Text2->setText(QStringLiteral("0-1"));
  b->execute();
  EXPECT_TRUE(QTest::qWaitForWindowActive(t.w, test::kWaitMs));
  EXPECT_TRUE(b->isVisible());
  EXPECT_TRUE(t.messages.empty());
  QTest::mouseClick(t.w->Command1, Qt::LeftButton);
  EXPECT_TRUE(t.shown(QStringLiteral("お詫び")));
  EXPECT_TRUE(t.rec->docs.empty());
  EXPECT_FALSE(t.w->isVisible());
  EXPECT_FALSE(b->isVisible());
  EXPECT_EQ(t.w->lastOutcome, PrintOutcome::Refused);
  // Win's destructor deletes only the print window, so the block window goes here, while t.p still
  // exists.
  delete b;
}

TEST(PrintWindow, AnotherOptionOrTheCancelClosesTheBlockWindow) {
  Win t;
  installDataToolWindows(t.p);  // the block window is reached through the data tools port
  t.open();
  t.w->Option3->click();
  FrmBROCK* b = FrmBROCK::existing(t.p);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->isVisible());
  t.w->Option2->click();
  EXPECT_FALSE(b->isVisible());
  t.w->Option3->click();
  ASSERT_TRUE(b->isVisible());
  t.w->Command2->click();
  EXPECT_FALSE(b->isVisible());
  EXPECT_FALSE(t.w->isVisible());
  delete b;
}

TEST(PrintWindow, NoPrinterIsSaidAndTheWindowCloses) {
  Win t;
  t.rec->unavailableText = QStringLiteral("no printer");
  t.open();
  t.key(Qt::Key_Return);
  EXPECT_EQ(t.w->lastOutcome, PrintOutcome::NoPrinter);
  EXPECT_TRUE(t.messageTexts().contains(QStringLiteral("printerが検知されません")));
  EXPECT_TRUE(t.rec->docs.empty());
}

TEST(PrintWindow, SpeaksItsOptionsAndCheckBoxes) {
  Win t;
  t.p.talkLevel = 1;
  t.p.talkOut = 0;
  t.p.talkInterval = 0;
  t.p.talkMark[2] = QStringLiteral("#");
  t.p.store.rangeMode = 1;
  double now = 1000;
  fakeOutside(t.p).clock = [&now] { return now += 1; };
  t.open();
  // Drops anything spoken while the window opened, so the first check sees only the text for Down.
  clipClear();
  t.key(Qt::Key_Down);
  ASSERT_EQ(Win::focus(), t.w->Option2);
  EXPECT_EQ(clipText().value_or(QString()), QStringLiteral("#すべて印字指定なし､ｵﾌﾟｼｮﾝﾎﾞﾀﾝ"));
  t.key(Qt::Key_Up);
  EXPECT_EQ(clipText().value_or(QString()), QStringLiteral("#指定範囲印字指定､ｵﾌﾟｼｮﾝﾎﾞﾀﾝ"));
  t.key(Qt::Key_Tab);
  ASSERT_EQ(Win::focus(), t.w->Check1);
  t.key(Qt::Key_Space);
  EXPECT_EQ(clipText().value_or(QString()), QStringLiteral("#チェック､項目名なし/付きﾁｪｯｸﾎﾞｯｸｽ"));
  t.key(Qt::Key_Escape);
  // The clock refers to the local now, which is destroyed before t; ~Win still deletes the window
  // after that, so the clock must be let go first.
  fakeOutside(t.p).clock = nullptr;
}

TEST(PrintMenus, TheEntriesOpenTheWindowPrintCardsAndEjectTheSheet) {
  Win t;
  Menus m;
  wirePrintMenus(m, t.p);
  m.run("mnuPRINT");
  ASSERT_NE(existingWindow<frmPRINT>(t.p), nullptr);
  EXPECT_TRUE(existingWindow<frmPRINT>(t.p)->isVisible());
  existingWindow<frmPRINT>(t.p)->cancel();

  // A card print asks whether to eject: Cancel leaves its sheet open.
  t.okcanAnswers = {1, 2};
  // The answers are used up in order: 1 lets the card print go on, 2 declines the eject, so the
  // sheet stays open.
  m.run("mnuKOJIN");
  ASSERT_EQ(t.rec->docs.size(), 1u);
  EXPECT_TRUE(t.printerOpen());
  t.okcanAnswers = {2};
  m.run("mnuenddoc");
  EXPECT_TRUE(t.printerOpen()) << "Cancel leaves the printer alone";
  t.okcanAnswers = {1};
  m.run("mnuenddoc");
  EXPECT_FALSE(t.printerOpen());
  EXPECT_EQ(t.rec->printed().size(), 1u);
}

TEST(PrintMenus, NothingStartsWhileAListPrints) {
  Win t;
  Menus m;
  wirePrintMenus(m, t.p);
  t.open();
  int turns = 0;
  t.Doc::events->step = [&] {
    // Runs the commands once, on the first turn, while the Enter below is still inside the run.
    // Each of the four is turned away with one beep and no question, and all three records still
    // print.
    if (++turns == 1) {
      m.run("mnuKOJIN");
      m.run("mnuATENA");
      m.run("mnuenddoc");
      m.run("mnuPRINT");
    }
  };
  t.key(Qt::Key_Return);
  EXPECT_EQ(t.beeps, 4);
  EXPECT_TRUE(t.okcanAsked.empty());
  EXPECT_TRUE(t.tinAsked.empty());
  ASSERT_EQ(t.rec->docs.size(), 1u);
  EXPECT_EQ(t.printed().texts().size(), 3);
}

}  // namespace
