// The range window and the keys on a marked range, by real key events: the
// marking from the input box, the entry box's moves and jumps, the
// readings, the confirm and the clear; the operations and the move-point
// window on the range so marked.
#include "keys_fixture_test.h"

#include "app/WindowOf.h"
#include "speech/DialogPort.h"
#include "views/frmSHEET.h"

using namespace vok;
using vok::test::KeysTest;

namespace {

class RangeWindow : public KeysTest {
 protected:
  // Records of items 2 bytes wide: number, "a<n>", "b<n>", ... up to items.
  void openGrid(int records, int items) {
    std::vector<std::string> recs;
    for (int r = 1; r <= records; ++r) {
      std::string n = std::to_string(r);
      n.resize(2, ' ');
      for (int i = 1; i <= items; ++i) {
        std::string c = std::string(1, static_cast<char>('a' + i - 1)) + std::to_string(r % 10);
        n += c;
      }
      recs.push_back(n);
    }
    open(std::vector<int>(static_cast<size_t>(items) + 1, 2), recs);
  }
  void boxes(const char* a, const char* b, const char* c, const char* d) {
    existingWindow<frmHANI>(p)->Text1->setText(QString::fromUtf8(a));
    existingWindow<frmHANI>(p)->Text2->setText(QString::fromUtf8(b));
    existingWindow<frmHANI>(p)->Text3->setText(QString::fromUtf8(c));
    existingWindow<frmHANI>(p)->Text4->setText(QString::fromUtf8(d));
  }
  void startBlock(int64_t rec, int item) {
    at(rec, item);
    keyOpening(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(marking());
  }
};

TEST_F(RangeWindow, ConfirmTakesTheBoxesInOrder) {
  openGrid(15, 4);
  startBlock(2, 1);
  boxes("12", "5", "3", "1");
  hkey(Qt::Key_Return);
  EXPECT_FALSE(existingWindow<frmHANI>(p)->isVisible());
  EXPECT_TRUE(p.opMode.isEmpty());
  EXPECT_EQ(p.store.rangeMode, 1);
  EXPECT_EQ(p.store.rangeFirstREC, 5);
  EXPECT_EQ(p.store.rangeLastREC, 12);
  EXPECT_EQ(p.store.rangeFirstItem, 1);
  EXPECT_EQ(p.store.rangeLastItem, 3);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
  EXPECT_EQ(QApplication::focusWidget(), box());
  // The outline stays, the move buttons follow the kind of range.
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->lblmusk->isVisible());
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->buttons.recordMoves);
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->buttons.itemMoves);
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->buttons.clear);
}

// No confirm puts a record outside 1 .. the record count or an item outside
// 0 .. itemCount into the range; a number too large to store is refused.
TEST_F(RangeWindow, ConfirmKeepsTheBoundsInsideTheFile) {
  openGrid(15, 4);
  struct Case {
    const char* a;
    const char* b;
    const char* c;
    const char* d;
    int64_t f, l;
    int fi, li;
  } cases[] = {
      {"0", "99", "-3", "99", 1, 15, 0, 4},
      {"-5", "", "2.5", "3.5", 1, 1, 2, 4},
      {"x", "7", "1", "1", 1, 7, 1, 1},
  };
  for (const auto& c : cases) {
    startBlock(2, 1);
    boxes(c.a, c.b, c.c, c.d);
    hkey(Qt::Key_Return);
    EXPECT_EQ(p.store.rangeFirstREC, c.f) << c.a;
    EXPECT_EQ(p.store.rangeLastREC, c.l) << c.a;
    EXPECT_EQ(p.store.rangeFirstItem, c.fi) << c.a;
    EXPECT_EQ(p.store.rangeLastItem, c.li) << c.a;
  }
  startBlock(2, 1);
  boxes("99999999999", "3", "1", "1");
  QTest::keyClick(existingWindow<frmHANI>(p)->Text1, Qt::Key_Return);
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(marking());
  boxes("1", "3", "1", "70000");
  QTest::keyClick(existingWindow<frmHANI>(p)->Text4, Qt::Key_Return);
  EXPECT_EQ(beeps, 2);
  EXPECT_TRUE(marking());
}

TEST_F(RangeWindow, EntryBoxKeysMoveTheCursorAndTheRangeFollows) {
  openGrid(15, 12);
  startBlock(4, 3);
  hkey(Qt::Key_Down);
  hkey(Qt::Key_Right);
  EXPECT_EQ(p.store.rangeLastREC, 5);
  EXPECT_EQ(p.store.rangeLastItem, 4);
  EXPECT_EQ(p.store.rangeFirstREC, 4);
  EXPECT_EQ(existingWindow<frmHANI>(p)->Text2->text(), QStringLiteral("5"));
  EXPECT_EQ(existingWindow<frmHANI>(p)->Text4->text(), QStringLiteral("4"));
  EXPECT_TRUE(entry()->text().isEmpty());
  EXPECT_TRUE(entry()->hasFocus());
  hkey(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(p.store.curItem, 1);
  hkey(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(p.store.curREC, 15);
  hkey(Qt::Key_Down);  // not past the last record
  EXPECT_EQ(p.store.curREC, 15);
  EXPECT_EQ(p.store.rangeLastREC, 15);
  hkey(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(p.store.curREC, 1);
  beeps = 0;
  hkey(Qt::Key_PageUp);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(p.store.curREC, 1);
}

TEST_F(RangeWindow, JumpsByTheirQuestions) {
  openGrid(15, 12);
  startBlock(4, 3);
  struct Case {
    Qt::Key key;
    const char* answer;
    int64_t rec;
    int item;
  } cases[] = {
      {Qt::Key_H, "-9", 4, 0},   // from item 3
      {Qt::Key_H, "+5", 4, 5},   // from item 0
      {Qt::Key_H, "+2", 4, 7},
      {Qt::Key_H, "99", 4, 12},
      {Qt::Key_J, "0", 4, 12},   // the cursor stays
      {Qt::Key_J, "+3", 7, 12},  // from record 4
      {Qt::Key_J, "９９", 15, 12},
  };
  for (const auto& c : cases) {
    tp.dialogs->tinAnswers.push_back(QString::fromUtf8(c.answer));
    hkey(c.key, Qt::ControlModifier);
    EXPECT_EQ(p.store.curREC, c.rec) << c.answer;
    EXPECT_EQ(p.store.curItem, c.item) << c.answer;
  }
  EXPECT_EQ(tp.dialogs->tinTitles.front(), QStringLiteral("指定項目へ移動"));
  EXPECT_EQ(tp.dialogs->tinTitles.back(), QStringLiteral("指定記録へ移動"));
  // The range followed at once.
  EXPECT_EQ(p.store.rangeLastREC, 15);
  EXPECT_EQ(p.store.rangeLastItem, 12);
}

TEST_F(RangeWindow, PageDownOfARecordRangeStopsTwoShort) {
  openGrid(15, 2);
  at(1, 1);
  keyOpening(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(marking());
  p.store.winSize = 20;
  hkey(Qt::Key_PageDown);
  EXPECT_EQ(p.store.curREC, 11);
  at(8, 1);
  keyOpening(Qt::Key_Down, Qt::AltModifier);
  p.store.winSize = 20;
  hkey(Qt::Key_PageDown);
  EXPECT_EQ(p.store.curREC, 13);
  // Never below record 1, however short the file.
  openGrid(2, 2);
  at(1, 1);
  keyOpening(Qt::Key_Down, Qt::AltModifier);
  p.store.winSize = 20;
  hkey(Qt::Key_PageDown);
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(p.store.rangeLastREC, 1);
}

TEST_F(RangeWindow, TotalsOfTheWrongShapeKeepTheRange) {
  openGrid(15, 6);
  startBlock(4, 2);
  boxes("4", "5", "2", "6");
  p.store.rangeLastREC = 5;
  p.store.rangeLastItem = 6;
  QTest::keyClick(entry(), Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(marking());
  EXPECT_EQ(p.store.rangeMode, 1);
}

TEST_F(RangeWindow, EveryReleaseReadsTheRange) {
  openGrid(15, 4);
  p.talkLevel = 1;
  startBlock(4, 1);
  hkey(Qt::Key_Down);
  EXPECT_EQ(spoken.last(), QStringLiteral("ｷﾞｮｳ5 ｺｳﾓｸ1 .ﾀｲｶｸﾊﾝｲ指定中．今のセルデータはa5．ｷﾞｮｳ4から5 および.ｺｳﾓｸ1から1のﾀｲｶｸﾊﾝｲ指定ずみ"));
  hkey(Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral(" ｷﾞｮｳ4 a4 ｷﾞｮｳ5 a5"));
  hkey(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral("範囲の指定。矢印操作、ctrl+矢印操作やctrl+Jなどの、ジャンプ操作で、範囲を指定ｼﾃｸﾀﾞｻｲ。"));
  hkey(Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral("a5。ギョウ5 項目1item1"));
  // The release of a modifier alone reads nothing again.
  spoken.clear();
  QTest::keyRelease(entry(), Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_TRUE(spoken.isEmpty());
}

TEST_F(RangeWindow, ClearDropsTheRange) {
  openGrid(15, 4);
  startBlock(4, 1);
  hkey(Qt::Key_Down);
  hkey(Qt::Key_Escape);
  EXPECT_FALSE(existingWindow<frmHANI>(p)->isVisible());
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_EQ(p.store.rangeFirstREC, 0);
  EXPECT_EQ(p.store.rangeLastREC, 0);
  EXPECT_TRUE(p.opMode.isEmpty());
  EXPECT_FALSE(existingWindow<frmSHEET>(p)->lblmusk->isVisible());
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->Picture2->isVisible());
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->buttons.recordMoves);
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->buttons.itemMoves);
  EXPECT_FALSE(existingWindow<frmSHEET>(p)->buttons.confirm);
  EXPECT_FALSE(existingWindow<frmSHEET>(p)->buttons.clear);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
  EXPECT_EQ(QApplication::focusWidget(), box());
}

// A record range marked and confirmed by keys, then Delete: the question,
// and OK deletes the records.
TEST_F(RangeWindow, DeleteOnAConfirmedRecordRange) {
  openGrid(8, 2);
  at(3, 1);
  keyOpening(Qt::Key_Down, Qt::AltModifier);
  hkey(Qt::Key_Down);
  hkey(Qt::Key_Return);
  ASSERT_EQ(p.store.rangeMode, 2);
  okcanAnswers = {1};
  key(Qt::Key_Delete);
  ASSERT_EQ(okcanAsked.size(), 1u);
  EXPECT_TRUE(okcanAsked[0].startsWith(QStringLiteral("記録 3から記録 4の範囲の記録を　削除し")));
  EXPECT_EQ(file().size(), 6u * 256);
  EXPECT_EQ(file().substr(2 * 256, 2), "5 ");
  EXPECT_EQ(p.store.rangeMode, 0);
}

// A record move waits in the move-point window with the main window
// disabled; Esc there drops it and gives the main window back.
TEST_F(RangeWindow, RecordMoveAndItsCancel) {
  openGrid(8, 2);
  at(2, 1);
  keyOpening(Qt::Key_Down, Qt::AltModifier);
  hkey(Qt::Key_Down);
  hkey(Qt::Key_Return);
  const std::string before = file();
  keyOpening(Qt::Key_Down);
  ASSERT_EQ(p.opMode, OpMode::moverecord);
  frmMSSG* m = existingWindow<frmMSSG>(p);
  ASSERT_TRUE(m && m->isVisible());
  EXPECT_FALSE(f->isEnabled());
  EXPECT_EQ(p.store.destREC, 5);
  EXPECT_EQ(m->Text1->text(), QStringLiteral("移動記録：記録 2～ 3 を　記録 5の前に"));
  EXPECT_EQ(m->windowTitle(), QStringLiteral("記録の移動"));
  EXPECT_TRUE(m->Text2->hasFocus());
  // The point steps by the key box's arrows.
  QTest::keyClick(m->Text2, Qt::Key_Down);
  EXPECT_EQ(p.store.destREC, 6);
  EXPECT_EQ(m->Text1->text(), QStringLiteral("移動記録：記録 2～ 3 を　記録 6の前に"));
  // A point on the block is refused with the message; the move still waits.
  p.store.destREC = 3;
  QTest::keyClick(m->Text2, Qt::Key_Return);
  EXPECT_EQ(tp.messages.back().first, QStringLiteral("移動点と移動項目範囲と重なっています"));
  EXPECT_EQ(tp.messages.back().second, QStringLiteral("移動点の再設定"));
  EXPECT_EQ(p.opMode, OpMode::moverecord);
  EXPECT_TRUE(m->isVisible());

  QTest::keyClick(m->Text2, Qt::Key_Escape);
  EXPECT_FALSE(m->isVisible());
  EXPECT_TRUE(f->isEnabled());
  EXPECT_TRUE(p.opMode.isEmpty());
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_FALSE(existingWindow<frmSHEET>(p)->lblPmusk->isVisible());
  EXPECT_TRUE(box()->text().isEmpty());
  EXPECT_EQ(file(), before);
}

// A block copy set up from the input box passes the input box's focus on
// to the move-point window.
TEST_F(RangeWindow, CopyPointTakesTheInputBoxesFocus) {
  openGrid(8, 3);
  at(2, 1);
  keyOpening(Qt::Key_Down, Qt::ShiftModifier);
  hkey(Qt::Key_Right);
  hkey(Qt::Key_Return);
  keyOpening(Qt::Key_Right);
  ASSERT_EQ(p.opMode, OpMode::copy);
  frmMSSG* m = existingWindow<frmMSSG>(p);
  EXPECT_EQ(m->Text1->text(), QStringLiteral("ﾃﾞｰﾀｺﾋﾟｰ：行/列:2・1を2・1にｺﾋﾟ-"));
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->lblPmusk->isVisible());
  f->activateWindow();
  box()->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(m->Text2->hasFocus());
  QTest::keyClick(m->Text2, Qt::Key_Escape);
  EXPECT_TRUE(p.opMode.isEmpty());
}

}  // namespace
