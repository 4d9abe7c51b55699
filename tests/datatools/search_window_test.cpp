// The search window by real keys from the main window's menu: the opening
// direction, the refusal on the untouched new record, a hit and its
// announcement, the end messages, the way back, the stop, the item
// question, the progress speech and the parameter modes.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/OpMode.h"
#include "datatools/DataWindows.h"
#include "datatools/frmSRCH.h"
#include "mainwindow/form1_fixture_test.h"
#include "speech/DialogPort.h"

namespace vok::test {
namespace {

// Gives the expected cell the same pair type as cursor(), so that a literal record number compares
// without a cast.
std::pair<int64_t, int> searchCellAt(int64_t rec, int item) { return {rec, item}; }

class SearchWindow : public MainWindowTest {
 protected:
  void TearDown() override {
    // The search window is removed before the base teardown, while p is still there to look it up;
    // null is fine for tests that never opened it.
    delete frmSRCH::existing(p);
    MainWindowTest::TearDown();
  }
  // a1 b1 c1 / a2 b2 c2 / a3 b3 c3 in items of 3 bytes.
  void openThree() { open({3, 3, 3}, {"a1 b1 c1", "a2 b2 c2", "a3 b3 c3"}); }
  // Puts the cursor straight into the store, then redraws and lets the event loop turn, so that
  // the main window already shows the cell when the search window is opened from its menu.
  void at(int64_t rec, int item) {
    p.store.curREC = rec;
    p.store.curItem = item;
    p.refreshALL(1);
    QApplication::processEvents();
  }
  void menu() {
    f->menuAction(QStringLiteral("mnuSEARCH"))->trigger();
    QApplication::processEvents();
  }
  frmSRCH* w() { return frmSRCH::existing(p); }
  // Waits until the window is active, because the key presses and focus checks that follow depend
  // on it having the keyboard.
  void openWindow() {
    menu();
    ASSERT_NE(w(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
  }
  // Types only when the box holds another text. Searching the same text again is then a bare
  // Return, as a user goes on to the next hit.
  void search(const QString& text) {
    w()->Text1->setFocus();
    if (w()->Text1->text() != text) {
      w()->Text1->clear();
      type(text, w()->Text1);
    }
    QTest::keyClick(w()->Text1, Qt::Key_Return);
  }
  std::pair<int64_t, int> cursor() const { return {p.store.curREC, p.store.curItem}; }
};

TEST_F(SearchWindow, MenuSetsTheDirectionByTheRecord) {
  openThree();
  struct Case {
    // Record 3 is the last one and opens the search backward. It comes first so that the later
    // cases also show the box being cleared again on reopening, and not just left at its initial
    // state.
    int64_t rec;
    bool backward;
  } cases[] = {{3, true}, {1, false}, {2, false}};
  for (const Case& c : cases) {
    at(c.rec, 0);
    openWindow();
    EXPECT_EQ(w()->Check4->isChecked(), c.backward) << c.rec;
    EXPECT_TRUE(w()->Check1->isChecked());
    EXPECT_EQ(p.opMode, OpMode::srch);
    QTest::keyClick(w()->Text1, Qt::Key_Escape);
    // Escape hides the window without destroying it: w() is still used here, and the next case
    // opens it again.
    EXPECT_FALSE(w()->isVisible());
    EXPECT_EQ(p.opMode, QString());
  }
}

TEST_F(SearchWindow, SingleRecordSearchesForward) {
  open({3, 3}, {"a1 b1"});
  at(1, 0);
  openWindow();
  // Record 1 is here both the first and the last record; the backward start for the last record
  // does not apply when it is the only one.
  EXPECT_FALSE(w()->Check4->isChecked());
}

TEST_F(SearchWindow, UntouchedNewRecordIsRefused) {
  openThree();
  // The file has three records, so record 4 is the empty new one past the end.
  at(4, 0);
  menu();
  EXPECT_EQ(beeps, 1);
  ASSERT_FALSE(tp.messages.empty());
  EXPECT_EQ(tp.messages.back(), std::make_pair(QStringLiteral("新規ギョウから検索はできません"), QStringLiteral("注意")));
  EXPECT_TRUE(!w() || !w()->isVisible());
}

TEST_F(SearchWindow, HitPutsTheCursorOnTheCellAndSpeaksIt) {
  openThree();
  at(1, 0);
  openWindow();
  // Speech is turned on only now and the list emptied, so that nothing said while the window
  // opened can be taken for the announcement of the hit.
  p.talkLevel = 1;
  spoken.clear();
  search(QStringLiteral("B2"));
  EXPECT_EQ(cursor(), searchCellAt(2, 1));
  // The search locks both windows while it runs. After a hit they must be usable again, with the
  // focus back in the text box, so that another Return searches on.
  EXPECT_TRUE(f->isEnabled());
  EXPECT_TRUE(w()->Command1->isEnabled());
  ASSERT_FALSE(spoken.isEmpty());
  // The speech route drops the cell's trailing fill blank.
  EXPECT_EQ(spoken.last(), p.talkMark[2] + QStringLiteral("見つかりました、ぎょう 2項目 1 b2"));
  EXPECT_EQ(QApplication::focusWidget(), w()->Text1);
  EXPECT_FALSE(w()->srchFocusFlag);
}

TEST_F(SearchWindow, EndMessagesForwardAndBackward) {
  openThree();
  at(2, 0);
  openWindow();
  search(QStringLiteral("zz"));
  ASSERT_FALSE(tp.messages.empty());
  // The Japanese words run opposite to the check box: 後方 is the search towards the end of the
  // file, 前方 the one towards its start.
  EXPECT_EQ(tp.messages.back(),
            std::make_pair(QStringLiteral("｢後方検索終了｣全項目について検索しました") +
                               QStringLiteral("ﾘﾀｰﾝｷｰをたたいてください文字列検索ﾌｫｰﾑに戻ります."),
                           QStringLiteral("検索終了")));
  // A search without a hit goes once round the file and ends on the cell it started from, here
  // record 2, item 0.
  EXPECT_EQ(cursor(), searchCellAt(2, 0));
  EXPECT_TRUE(f->isEnabled());

  w()->Check4->setChecked(true);
  p.talkLevel = 1;
  spoken.clear();
  search(QStringLiteral("zz"));
  EXPECT_EQ(tp.messages.back(), std::make_pair(QStringLiteral("｢前方検索終了｣全項目について検索しました"), QStringLiteral("検索終了")));
  // The spoken form is the message text and its title joined into one string behind the talk mark.
  EXPECT_TRUE(spoken.contains(p.talkMark[2] + QStringLiteral("｢前方検索終了｣全項目について検索しました検索終了")));
}

TEST_F(SearchWindow, WayBackReturnsToTheOpeningCell) {
  openThree();
  at(1, 2);
  openWindow();
  // From 1/2, which lies behind b1, the first search finds b2 at 2/1 and the second b3 at 3/1.
  // Command2 must then go back to 1/2, the cell at opening, and not to the hit before.
  search(QStringLiteral("b"));
  search(QStringLiteral("b"));
  EXPECT_EQ(cursor(), searchCellAt(3, 1));
  QTest::keyClick(w()->Command2, Qt::Key_Return);
  EXPECT_FALSE(w()->isVisible());
  EXPECT_EQ(cursor(), searchCellAt(1, 2));
}

TEST_F(SearchWindow, StopEndsARunningSearchAndClearsTheRange) {
  // Records enough for the event loop to run more than once on the way.
  std::vector<std::string> recs;
  for (int r = 1; r <= 1000; ++r) {
    const std::string n = std::to_string(r);
    // Pads the first two items to their 6 bytes: record 12 is "a12", three blanks, "b12", three
    // blanks, "c12". The largest number has four digits, so the count of blanks never drops below
    // one.
    recs.push_back("a" + n + std::string(5 - n.size(), ' ') + "b" + n + std::string(5 - n.size(), ' ') + "c" + n);
  }
  open({6, 6, 6}, recs);
  at(1, 0);
  openWindow();
  // Set after the window is open, so that the 0 expected at the end comes from the stop and not
  // from the opening.
  p.store.rangeMode = 2;
  p.store.rangeFirstREC = 1;
  p.store.rangeLastREC = 2;
  auto* events = install(p.events, std::make_unique<ScriptedEvents>());
  int turns = 0;
  // Runs inside the search, at each turn it gives the event loop. The second turn presses the stop
  // button, as a user would in the middle of a run.
  events->step = [&] {
    if (++turns == 2) {
      EXPECT_FALSE(f->isEnabled());  // the main window is locked while it runs
      EXPECT_FALSE(w()->Command1->isEnabled());
      QTest::keyClick(w()->Command3, Qt::Key_Return);
    }
  };
  search(QStringLiteral("zz"));
  EXPECT_GE(turns, 2);
  // One more turn is allowed after the press, but no further: the stop has to take effect at once
  // and not at the end of the 1000 records.
  EXPECT_LE(turns, 3);
  EXPECT_FALSE(w()->isVisible());
  EXPECT_TRUE(f->isEnabled());
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_EQ(p.opMode, QString());
  EXPECT_TRUE(tp.messages.empty());  // no end message
}

TEST_F(SearchWindow, ItemQuestion) {
  openThree();
  at(2, 1);
  openWindow();
  auto& tin = tp.dialogs->tinAnswers;
  // Enter alone takes the current item.
  tin.clear();
  QTest::keyClick(w()->Check1, Qt::Key_Space);
  EXPECT_FALSE(w()->Check1->isChecked());
  EXPECT_EQ(p.srchItem, 1);
  EXPECT_EQ(w()->Label2->text(), QStringLiteral(" 1"));
  // The default offered is the cursor's item, 1, since the test started at record 2, item 1.
  EXPECT_EQ(tp.dialogs->tinDefaults.back(), QStringLiteral("1"));
  // Too large asks again with a beep.
  w()->Check1->setChecked(true);
  beeps = 0;
  // Three items are numbered 0 to 2, so 3 is just out of range: one beep, a second question, and
  // then 2 is taken.
  tin = {QStringLiteral("3"), QStringLiteral("2")};
  const size_t asked = tp.dialogs->tinAsked.size();
  QTest::keyClick(w()->Check1, Qt::Key_Space);
  EXPECT_EQ(tp.dialogs->tinAsked.size(), asked + 2);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(p.srchItem, 2);
  // Empty: all items again.
  w()->Check1->setChecked(true);
  tin = {QString()};
  QTest::keyClick(w()->Check1, Qt::Key_Space);
  EXPECT_TRUE(w()->Check1->isChecked());
  EXPECT_EQ(w()->Label2->text(), QStringLiteral("全項目"));
}

TEST_F(SearchWindow, ItemOfAnotherFileIsAskedAgain) {
  openThree();
  at(1, 0);
  openWindow();
  tp.dialogs->tinAnswers = {QStringLiteral("2")};
  QTest::keyClick(w()->Check1, Qt::Key_Space);
  ASSERT_EQ(p.srchItem, 2);
  p.srchItem = 9;  // as left by a file with more items
  tp.dialogs->tinAnswers = {QStringLiteral("1")};
  const size_t asked = tp.dialogs->tinAsked.size();
  search(QStringLiteral("b"));
  EXPECT_EQ(tp.dialogs->tinAsked.size(), asked + 1);
  // With a single item the search begins at the next record. From 1/0 it therefore passes over b1
  // of the same record and stops at b2.
  EXPECT_EQ(cursor(), searchCellAt(2, 1));
}

TEST_F(SearchWindow, ProgressIsSpokenOnTheTimer) {
  openThree();
  at(2, 0);
  openWindow();
  EXPECT_EQ(w()->Timer1->interval(), 4000);
  p.talkLevel = 1;
  spoken.clear();
  w()->Text1->setFocus();
  // Calls the tick directly instead of waiting out the four seconds; the number spoken is the
  // cursor's record, 2.
  w()->timerTick();
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral(" 2ぎょう検索中"));
}

TEST_F(SearchWindow, ConditionsAreDescribed) {
  openThree();
  at(1, 0);
  openWindow();
  EXPECT_EQ(w()->infG(), QStringLiteral(".検索条件/全項目検索､検出基準は検索文字列を含む場合､大文字　小文字を区別しないで検出､記録末へ検索"));
}

// Tab onto each check box: its state, its caption and its kind, the first
// box as the others.
TEST_F(SearchWindow, EveryCheckBoxIsHeardAsOne) {
  openThree();
  at(1, 0);
  openWindow();
  p.talkLevel = 1;
  p.talkInterval = 0;
  for (QCheckBox* box : {w()->Check1, w()->Check2, w()->Check3, w()->Check4}) {
    box->setFocus();
    // Steps off the box and comes back with Tab, so that the focus arrives by keyboard. The spoken
    // list is emptied in between, leaving only what this arrival says.
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_NE(QApplication::focusWidget(), box);
    spoken.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box) << box->objectName().toStdString();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_FALSE(spoken.isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(spoken.last().contains(box->text()) && spoken.last().contains(QStringLiteral("ﾁｪｯｸﾎﾞｯｸｽ")))
        << box->objectName().toStdString() << ": " << spoken.last().toStdString();
  }
}

TEST_F(SearchWindow, ParameterModes) {
  openThree();
  struct Case {
    QString mode;
    bool keepsMode;
  } cases[] = {{OpMode::MLINE, true}, {OpMode::MLINE3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode.toStdString());
    p.opMode = c.mode;
    p.srchItem = 0;
    bool disabled = false;
    // Queued before the window is shown, since showFrmSRCH comes back only once the window is
    // closed. The lambda runs in its event loop, plays the user, and closes the window with the
    // final Return.
    QTimer::singleShot(0, [&] {
      frmSRCH* s = w();
      disabled = !s->Command2->isEnabled() && !s->Check4->isEnabled();
      type(QStringLiteral(" abc "), s->Text1);
      s->Check2->setChecked(true);
      tp.dialogs->tinAnswers = {QStringLiteral("2")};
      QTest::keyClick(s->Check1, Qt::Key_Space);
      QTest::keyClick(s->Text1, Qt::Key_Return);
    });
    showFrmSRCH(p);
    EXPECT_EQ(disabled, c.mode == OpMode::MLINE);
    EXPECT_FALSE(w()->isVisible());
    // The answers go back to the caller through msgVar: the text without its outer blanks, then
    // the flags. The chosen item travels separately in srchItem.
    EXPECT_EQ(p.msgVar[0].toString(), QStringLiteral("abc"));
    EXPECT_EQ(p.msgVar[1].toInt(), 0);
    EXPECT_EQ(p.msgVar[2].toInt(), 1);
    EXPECT_EQ(p.msgVar[3].toInt(), 0);
    EXPECT_EQ(p.srchItem, 2);
    // MLINE leaves its mode standing for the caller, while MLINE3 ends with an empty one.
    EXPECT_EQ(p.opMode, c.keepsMode ? c.mode : QString());
    EXPECT_EQ(cursor().first, p.store.curREC);  // nothing searched
  }
}

}  // namespace
}  // namespace vok::test
