// The record and item block window: the block texts it accepts and refuses
// with their messages, full-width input made half width as it is typed,
// blank boxes filled, the boxes filled from a marked range, and the
// hand-over to each kind of caller.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "datatools/DataWindows.h"
#include "datatools/FrmBROCK.h"
#include "store/restructure_fixture.h"

using namespace vok;
using vok::test::Doc;
using vok::test::readBytes;
using vok::test::writeBytes;

namespace {

// Keystrokes carrying text, as a keyboard or an input method gives them.
void typeText(QWidget* w, const QString& text) {
  // One click per character, so the box sees its text change step by step; a single setText would
  // skip the key handling the width test is after.
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class BlockWindow : public ::testing::Test {
 protected:
  // Five items, numbered 0 to 4, and 120 records: the limits that the block texts below are
  // measured against.
  Doc d{{2, 2, 2, 2, 2}, test::grid(120)};
  Program& p = d.p;

  // Runs before the fixture's members are destroyed, so the window goes while its Program still
  // exists; deleting null is harmless when no window was made.
  void TearDown() override { delete existingWindow<FrmBROCK>(p); }
  FrmBROCK* w() { return existingWindow<FrmBROCK>(p); }
  // For modes whose window leaves the caller running. A graph mode's box is modal, so there the
  // keys have to be queued before showFrmBROCK is called.
  void openAs(const QString& mode) {
    p.opMode = mode;
    showFrmBROCK(p);
    ASSERT_NE(w(), nullptr);
  }
  void run(const char* records, const char* items) {
    w()->Text1->setText(QString::fromUtf8(records));
    w()->Text2->setText(QString::fromUtf8(items));
    QTest::keyClick(w()->Command1, Qt::Key_Return);
  }
};

TEST_F(BlockWindow, BlockTextsAreCheckedAgainstTheRecordAndItemCounts) {
  struct Case {
    const char* records;
    const char* items;
    const char* message;  // "" accepted
    const char* title;
  };
  const QString recTitle = QStringLiteral("記録ﾌﾞﾛｯｸ指定のあやまり");
  // With 120 records and items up to 4, "80-130" passes the last record and "5" the last item.
  // Item 0 is accepted but record 0 is refused, and a descending "15-10" is fine.
  const std::vector<Case> cases = {
      {"10-15/80-100/3", "0-3/4", "", ""},
      {"10-15/80-130", "1", "レコード番号がオーバ", "記録ﾌﾞﾛｯｸ指定のあやまり"},
      {"15-10", "1", "", ""},
      {"1-2-3", "1", "ブロック中に１以上の「－」がある", "記録ﾌﾞﾛｯｸ指定のあやまり"},
      {"1 2", "1", "数字-/以外の文字が含まれる、又は無駄なスペースが含まれる", "記録ﾌﾞﾛｯｸ指定のあやまり"},
      {"0", "1", "指定値が１より小さい", "記録ﾌﾞﾛｯｸ指定のあやまり"},
      {"1", "0", "", ""},
      {"1", "5", "指定値が最大項目番号をオーバ", "項目ﾌﾞﾛｯｸ指定のあやまり"},
  };
  openAs(OpMode::PRINT);
  for (const Case& c : cases) {
    d.messages.clear();
    run(c.records, c.items);
    if (*c.message == 0) {
      EXPECT_TRUE(d.messages.empty()) << c.records << " " << c.items;
    } else {
      // An assertion that ends the test, since the next lines index the first message.
      ASSERT_EQ(d.messages.size(), 1u) << c.records;
      EXPECT_EQ(d.messages[0].first, QString::fromUtf8(c.message)) << c.records << " " << c.items;
      EXPECT_EQ(d.messages[0].second, QString::fromUtf8(c.title)) << c.records;
    }
  }
  EXPECT_TRUE(w()->isLoaded());  // the print window's blocks stay
}

TEST_F(BlockWindow, FullWidthInputIsMadeHalfWidthAsItIsTyped) {
  openAs(OpMode::PRINT);
  typeText(w()->Text1, QStringLiteral("１０－１５／３"));
  EXPECT_EQ(w()->Text1->text(), QStringLiteral("10-15/3"));
}

TEST_F(BlockWindow, BlankBoxesAreFilledWithABeepAndNothingIsHandedOver) {
  struct Case {
    QString mode;
    const char* items;  // after the record box was filled
  };
  for (const Case& c : {Case{OpMode::PRINT, "0-4"}, Case{OpMode::MLINE2, "1-4"}}) {
    p.opMode = c.mode;
    p.msgVar[0] = QStringLiteral("x");
    auto keys = [&] {
      // Each Return deals with one blank box: the first fills the records, the second the items.
      // The beep count is reset only here, so it reads 1 and then 2.
      d.beeps = 0;
      run("", "");
      EXPECT_EQ(w()->Text1->text(), QStringLiteral("1-120"));
      EXPECT_EQ(d.beeps, 1);
      QTest::keyClick(w()->Command1, Qt::Key_Return);
      EXPECT_EQ(w()->Text2->text(), QString::fromUtf8(c.items));
      EXPECT_EQ(d.beeps, 2);
      EXPECT_EQ(p.msgVar[0].toString(), QStringLiteral("x"));
      QTest::keyClick(w()->Command2, Qt::Key_Escape);
    };
    // A graph window's box is modal: the keys are pressed inside it.
    if (c.mode == OpMode::PRINT) {
      showFrmBROCK(p);
      keys();
    } else {
      // Queued first because showFrmBROCK returns only once the box is closed; the timer fires
      // inside its event loop, and the Escape that ends keys lets the call return.
      QTimer::singleShot(0, keys);
      showFrmBROCK(p);
    }
    EXPECT_FALSE(w()->isLoaded());
  }
}

TEST_F(BlockWindow, AMarkedRangeFillsTheBoxes) {
  RecordStore& s = p.store;
  s.rangeMode = 1;
  s.rangeFirstREC = 5;
  s.rangeLastREC = 9;
  s.rangeFirstItem = 2;
  s.rangeLastItem = 4;
  openAs(OpMode::PRINT);
  EXPECT_EQ(w()->Text1->text(), QStringLiteral("5-9"));
  EXPECT_EQ(w()->Text2->text(), QStringLiteral("2-4"));
  w()->cancel();
  // The item bounds still hold 2 and 4, so the empty item box below comes from the mode alone.
  s.rangeMode = 2;
  openAs(OpMode::PRINT);
  EXPECT_EQ(w()->Text1->text(), QStringLiteral("5-9"));
  EXPECT_EQ(w()->Text2->text(), QString());
}

TEST_F(BlockWindow, AGraphWindowGetsTheTextsOrTwoBlanksWhenCancelled) {
  for (const QString& mode : {OpMode::MLINE, OpMode::MLINE2}) {
    p.opMode = mode;
    // The descending "3-1" must arrive as typed, not reordered to "1-3".
    QTimer::singleShot(0, [&] { run("3-1", "2"); });
    showFrmBROCK(p);
    EXPECT_EQ(p.msgVar[0].toString(), QStringLiteral("3-1"));
    EXPECT_EQ(p.msgVar[1].toString(), QStringLiteral("2"));
    EXPECT_FALSE(w()->isLoaded());
    // Cancelled: both blank, though the last hand-over left texts there.
    QTimer::singleShot(0, [&] { QTest::keyClick(w()->Text1, Qt::Key_Escape); });
    showFrmBROCK(p);
    EXPECT_EQ(p.msgVar[0].toString(), QString());
    EXPECT_EQ(p.msgVar[1].toString(), QString());
  }
  // The block extraction's cancel hands nothing over.
  p.msgVar[0] = QStringLiteral("kept");
  // A blank mode becomes BTYU on opening, and the window does not hold the caller, so Escape is
  // sent directly.
  openAs(QString());
  EXPECT_EQ(p.opMode, OpMode::BTYU);
  QTest::keyClick(w()->Text1, Qt::Key_Escape);
  EXPECT_EQ(p.msgVar[0].toString(), QStringLiteral("kept"));
}

TEST_F(BlockWindow, TheBlockExtractionWritesTheChosenBlocks) {
  const QString out = d.path(QStringLiteral("blocks.txt"));
  // Answers are queued before run, since a question that finds its queue empty takes the default.
  d.tinAnswers = {out};
  d.yncAnswers = {6};
  openAs(QString());
  run("3/1", "2/1");
  EXPECT_FALSE(w()->isLoaded());
  // Blocks are written in the order typed: record 3 comes before record 1, and within it item 2
  // ("c3") before item 1 ("b3").
  EXPECT_EQ(readBytes(out).substr(0, 4), "c3b3");
  // Two chosen records of 256 bytes each, though only four bytes of each carry items.
  EXPECT_EQ(readBytes(out).size(), 2u * 256);
}

}  // namespace
