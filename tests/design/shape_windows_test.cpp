// The width, join and split windows by real keys on the main window's file.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QRadioButton>

#include "app/WindowOf.h"
#include "design/DesignWindows.h"
#include "design/frmFLN.h"
#include "design/frmSPLIT.h"
#include "design/frmTIE.h"
#include "mainwindow/EntrySettings.h"
#include "mainwindow/form1_fixture_test.h"
#include "store/Rewrite.h"

namespace vok::test {
namespace {

// Drives the width, join and split windows with real key events and compares the stored layout,
// the spoken text and the bytes on disk. A test opens a document, sets the current item or marked
// range in p.store, and only then opens a window, because the window holds to the item or run it
// was opened for. Item indexes start at 0 and itemCount is the highest index, so a file of four
// items has itemCount 3. The parameterized fixture further down runs the behaviour common to join
// and split once for each window.
class ShapeWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    installDesignWindows(p);
    p.talkLevel = 1;
  }
  void TearDown() override {
    // The windows go before the base fixture is torn down. A test need not have opened all three,
    // since deleting a null pointer does nothing.
    delete existingWindow<frmFLN>(p);
    delete existingWindow<frmTIE>(p);
    delete existingWindow<frmSPLIT>(p);
    MainWindowTest::TearDown();
  }
  frmFLN* fln() const { return existingWindow<frmFLN>(p); }
  // A failed assertion here returns from this helper only, so the calling test still runs on. The
  // wait for activation matters because keyboard focus and the opening announcement depend on the
  // window being active.
  void openWidth() {
    openWidthWindow(p);
    ASSERT_TRUE(fln() && fln()->loaded());
    ASSERT_TRUE(QTest::qWaitForWindowActive(fln(), test::kWaitMs));
    QApplication::processEvents();
  }
  // Needs openWidth to have succeeded, as fln() is dereferenced unchecked. Pending events are
  // processed so that the effects of the key are in place when the test looks.
  void onBox(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(fln()->Text1, k, m);
    QApplication::processEvents();
  }
};

TEST_F(ShapeWindowTest, ActivationNamesWidthAndItem) {
  open({4, 6, 8, 12}, {rec("0001")}, {}, {"番号", "a", "b", "氏名"});
  // Index 3 is the fourth item, hence width 12 and the name 氏名 in the announcement below.
  p.store.curItem = 3;
  openWidth();
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral("Width12､項目幅操作テキストボックス。現在項目3氏名の項目幅操作中です。"
                                          "ｺﾝﾄﾛｰﾙｽﾍﾟｰｽで現在の項目幅縮小、ｼﾌﾄｽﾍﾟｰｽで拡大、CRで確定、エスケープで元通りです。"));
  EXPECT_EQ(p.opMode, "chfln");
  EXPECT_FALSE(f->isEnabled());
  EXPECT_FALSE(existingWindow<frmSHEET>(p)->isEnabled());
  EXPECT_TRUE(fln()->Text1->hasFocus());
}

TEST_F(ShapeWindowTest, StepsByKeysThenDropByEscape) {
  open({4, 2}, {rec("0001ab")});
  // Both the data file and the layout file are kept, because a dropped change must leave neither
  // altered.
  const std::string before = file(), layout = readBytes(kFileName(data));
  p.store.curItem = 1;
  openWidth();
  onBox(Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(p.store.layout.itemWidth[1], 3);
  EXPECT_EQ(spoken.last(), "Width3") << spoken.join("|").toStdString();
  // From the opening width 2 the steps run 3, 2, 1, so the next press meets the lower limit.
  onBox(Qt::Key_Space, Qt::ControlModifier);
  onBox(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(p.store.layout.itemWidth[1], 1);
  beeps = 0;
  onBox(Qt::Key_Space, Qt::ControlModifier);  // not below one byte
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(p.store.layout.itemWidth[1], 1);
  onBox(Qt::Key_X);  // any other key beeps and leaves the box empty
  EXPECT_EQ(beeps, 2);
  EXPECT_TRUE(fln()->Text1->text().isEmpty());
  onBox(Qt::Key_Escape);
  EXPECT_FALSE(fln()->isVisible());
  // Escape returns to the width at opening, 2, and not to the last step, 1.
  EXPECT_EQ(p.store.layout.itemWidth[1], 2);
  EXPECT_EQ(file(), before);
  EXPECT_EQ(readBytes(kFileName(data)), layout);
  EXPECT_TRUE(p.opMode.isEmpty());
  EXPECT_TRUE(f->isEnabled());
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->isEnabled());
}

TEST_F(ShapeWindowTest, CloseBoxDropsToo) {
  open({4, 2}, {rec("0001ab")});
  // This local hides the name data that other tests here pass to kFileName and readKfile.
  const std::string data = file();
  p.store.curItem = 1;
  openWidth();
  onBox(Qt::Key_Space, Qt::ShiftModifier);
  fln()->close();
  QApplication::processEvents();
  EXPECT_FALSE(fln()->loaded());
  EXPECT_EQ(p.store.layout.itemWidth[1], 2);
  EXPECT_EQ(p.store.recLen, 256);
  EXPECT_FALSE(p.store.widthChangePending);
  EXPECT_EQ(file(), data);
  EXPECT_TRUE(f->isEnabled());
}

TEST_F(ShapeWindowTest, EnterCommitsWhileTheViewsStayDisabled) {
  std::vector<std::string> recs;
  for (int i = 0; i < 300; ++i) recs.push_back(rec("0001ab"));
  open({4, 2}, recs);
  p.store.curItem = 1;
  openWidth();
  // What the views allow while the records are copied.
  auto* events = install(p.events, std::make_unique<ScriptedEvents>());
  int seen = 0, enabledSeen = 0;
  // The callback refers to locals of this test, so it is valid only while the test body runs.
  events->step = [&] {
    ++seen;
    if (f->isEnabled() || existingWindow<frmSHEET>(p)->isEnabled() || !p.busy) ++enabledSeen;
  };
  onBox(Qt::Key_Space, Qt::ShiftModifier);
  onBox(Qt::Key_Return);
  // Without this check the zero below would also pass if the callback had never run.
  EXPECT_GT(seen, 0);
  EXPECT_EQ(enabledSeen, 0);
  EXPECT_FALSE(fln()->isVisible());
  EXPECT_TRUE(f->isEnabled());
  EXPECT_TRUE(p.opMode.isEmpty());
  // The record length stays 256 although the items grow from 6 to 7 bytes, so the size is 300 x
  // 256 = 76800.
  EXPECT_EQ(file().size(), 300u * 256);
  // A second Program reads the layout back from disk, which shows that width 3 was written and not
  // merely held in memory.
  Program fresh;
  ASSERT_TRUE(readKfile(fresh, data));
  EXPECT_EQ(fresh.store.layout.itemWidth[1], 3);
  EXPECT_EQ(p.store.layout.itemWidth[1], 3);
  EXPECT_FALSE(p.store.widthChangePending);
  EXPECT_TRUE(spoken.contains(QStringLiteral("書き換え終了")));
}

TEST_F(ShapeWindowTest, ReturnToOpeningKeepsTheWindowOpen) {
  open({4, 2}, {rec("0001ab")});
  const std::string data = file();
  p.store.curItem = 1;
  openWidth();
  onBox(Qt::Key_Space, Qt::ShiftModifier);
  // Unlike Escape, this button restores the width but leaves the window open and the mode at
  // chfln.
  fln()->Command6->click();
  EXPECT_TRUE(fln()->loaded());
  EXPECT_EQ(p.store.layout.itemWidth[1], 2);
  EXPECT_EQ(file(), data);
  EXPECT_EQ(p.opMode, "chfln");
}

TEST_F(ShapeWindowTest, JoinByEnterOnTheRunItWasOpenedFor) {
  open({4, 3, 3, 2}, {rec("0001ab cd zz")}, {}, {"番号", "姓", "名", "他"});
  p.store.rangeMode = 3;
  // The range is given backwards, from 2 to 1; the joined name must still follow item order, 姓
  // before 名.
  p.store.rangeFirstItem = 2;
  p.store.rangeLastItem = 1;
  openJoinWindow(p);
  frmTIE* w = existingWindow<frmTIE>(p);
  ASSERT_TRUE(w && w->loaded());
  EXPECT_EQ(w->Text1->text(), "姓+名");
  EXPECT_EQ(w->Combo1->currentText(), "姓");
  ASSERT_EQ(w->Combo1->count(), 3);
  EXPECT_EQ(w->Combo1->itemText(2), "姓+名");
  // The range changed meanwhile: refused.
  p.store.rangeLastItem = 3;
  beeps = 0;
  w->Option3->setChecked(true);
  QTest::keyClick(w->Combo1, Qt::Key_Return);
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(w->loaded());
  EXPECT_EQ(p.store.layout.itemCount, 3);
  p.store.rangeLastItem = 1;
  w->Combo1->setEditText(QStringLiteral("姓+名"));
  QTest::keyClick(w->Combo1, Qt::Key_Return);
  EXPECT_FALSE(w->loaded());
  EXPECT_EQ(p.store.layout.itemCount, 2);
  EXPECT_EQ(p.store.layout.itemName[1], "姓+名");
  // The cursor lands on the joined item and the range is cleared, since its indexes no longer fit
  // the new layout.
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_EQ(p.store.rangeMode, 0);
  // The cells "ab " and "cd " become one of 3 + 3 = 6 bytes, "abcd" and two blanks: the blank
  // after ab is not kept between the halves. zz then follows at byte 10.
  EXPECT_EQ(file().substr(0, 12), "0001abcd  zz");
}

TEST_F(ShapeWindowTest, JoinMenuRefusals) {
  open({4, 3, 3}, {rec("0001ab cd ")});
  openJoinWindow(p);
  EXPECT_EQ(tp.messages.back().second, "項目範囲必要");
  p.store.rangeMode = 3;
  // A range whose first and last item are equal holds one item, which is too few to join.
  p.store.rangeFirstItem = p.store.rangeLastItem = 1;
  openJoinWindow(p);
  EXPECT_EQ(tp.messages.back().second, "複数項目範囲必要");
  // The window may not exist at all or may exist unloaded; either counts as not opened.
  const frmTIE* tie = existingWindow<frmTIE>(p);
  EXPECT_TRUE(!tie || !tie->loaded());
}

TEST_F(ShapeWindowTest, SplitByEnterOnTheItemItWasOpenedFor) {
  open({4, 10}, {rec("0001ab/cd     ")}, {}, {"番号", "住所"});
  p.store.curItem = 1;
  p.store.rangeMode = 1;
  openSplitWindow(p);  // a marked range: only a beep
  const frmSPLIT* split = existingWindow<frmSPLIT>(p);
  EXPECT_TRUE(!split || !split->loaded());
  p.store.rangeMode = 0;
  openSplitWindow(p);
  frmSPLIT* w = existingWindow<frmSPLIT>(p);
  ASSERT_TRUE(w && w->loaded());
  EXPECT_EQ(w->Text1->text(), "住所(前半)");
  EXPECT_EQ(w->Text2->text(), "住所(後半)");
  EXPECT_EQ(w->Combo1->currentText(), "ｽﾍﾟｰｽ");
  EXPECT_EQ(w->Combo2->currentText(), "なし");
  EXPECT_EQ(w->Label8->text(), " 10");
  w->Combo1->setEditText(QStringLiteral("/"));
  w->Check1->setChecked(false);
  // The current item moved meanwhile: refused.
  p.store.curItem = 0;
  beeps = 0;
  QTest::keyClick(w->Combo1, Qt::Key_Return);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(p.store.layout.itemCount, 1);
  p.store.curItem = 1;
  QTest::keyClick(w->Combo1, Qt::Key_Return);
  EXPECT_FALSE(w->loaded());
  EXPECT_EQ(p.store.layout.itemCount, 2);
  EXPECT_EQ(p.store.layout.itemName[2], "住所(後半)");
  // Each half keeps the full width 10 of the old item, so the record starts with 4 + 10 + 10 = 24
  // bytes. The slash appears in neither half.
  EXPECT_EQ(file().substr(0, 24), "0001ab        cd        ");
}

// What the join and split windows share, on each of them: a new item name
// with a comma is refused at its box, a file or item count that changed
// since the window opened is refused, and Esc drops the window.
enum class ShapeKind { Join, Split };

class ItemShapeDialogTest : public ShapeWindowTest, public ::testing::WithParamInterface<ShapeKind> {
 protected:
  // Opens the window for the items 姓 and 名 (the run, or the item 姓).
  ItemShapeDialog* openShape() {
    open({4, 3, 3}, {rec("0001ab cd ")}, {}, {"番号", "姓", "名"});
    ItemShapeDialog* w = nullptr;
    if (GetParam() == ShapeKind::Join) {
      p.store.rangeMode = 3;
      p.store.rangeFirstItem = 1;
      p.store.rangeLastItem = 2;
      openJoinWindow(p);
      w = existingWindow<frmTIE>(p);
    } else {
      p.store.curItem = 1;
      openSplitWindow(p);
      w = existingWindow<frmSPLIT>(p);
    }
    // ASSERT macros cannot be used in a function that returns a value, so failures are recorded
    // here and callers must check the result for null.
    EXPECT_TRUE(w && w->loaded());
    if (w) EXPECT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    return w;
  }
  // The casts are valid only because openShape opened the window that the same parameter names. A
  // join yields one new name, a split two.
  std::vector<QWidget*> nameBoxes(ItemShapeDialog* w) const {
    if (GetParam() == ShapeKind::Join) return {static_cast<frmTIE*>(w)->Combo1};
    auto* split = static_cast<frmSPLIT*>(w);
    return {split->Text1, split->Text2};
  }
  static QString nameIn(QWidget* box) {
    if (auto* c = qobject_cast<QComboBox*>(box)) return c->currentText();
    return static_cast<QLineEdit*>(box)->text();
  }
  static void setName(QWidget* box, const QString& t) {
    if (auto* c = qobject_cast<QComboBox*>(box)) c->setEditText(t);
    else static_cast<QLineEdit*>(box)->setText(t);
  }
};

TEST_P(ItemShapeDialogTest, NameWithACommaIsRefusedAtItsBox) {
  ItemShapeDialog* w = openShape();
  ASSERT_TRUE(w);
  const std::string before = file();
  const std::vector<QWidget*> boxes = nameBoxes(w);
  // Both the ASCII and the full-width comma are tried in each box, giving two passes for join and
  // four for split.
  for (size_t i = 0; i < boxes.size(); ++i)
    for (const char* comma : {",", "，"}) {
      SCOPED_TRACE("box " + std::to_string(i) + " " + comma);
      QWidget* box = boxes[i];
      const QString good = nameIn(box);
      setName(box, QStringLiteral("姓") + QString::fromUtf8(comma) + QStringLiteral("名"));
      tp.messages.clear();
      // Focus is moved away first, so that finding it on the box afterwards shows the refusal put
      // it there.
      w->Command1->setFocus();
      w->Command1->click();
      ASSERT_EQ(tp.messages.size(), 1u);
      EXPECT_EQ(tp.messages[0].first, "文中に｢,｣があってはいけません");
      EXPECT_EQ(tp.messages[0].second, w->windowTitle());
      EXPECT_TRUE(box->hasFocus());
      EXPECT_TRUE(w->loaded());
      // The valid name goes back so that the next pass has a single faulty box.
      setName(box, good);
    }
  EXPECT_EQ(p.store.layout.itemCount, 2);
  EXPECT_EQ(file(), before);
}

TEST_P(ItemShapeDialogTest, ChangedFileOrItemCountIsRefusedAndEscDrops) {
  ItemShapeDialog* w = openShape();
  ASSERT_TRUE(w);
  const std::string before = file();
  const QString path = p.store.dataPath;
  // Only the path in the store changes; the file itself is untouched and can be compared at the
  // end.
  p.store.dataPath = tp.path(QStringLiteral("other.txt"));
  w->Command1->click();
  // beeps is not reset after opening, so this also requires the opening itself to be silent.
  EXPECT_EQ(beeps, 1);
  p.store.dataPath = path;
  ++p.store.layout.itemCount;
  w->Command1->click();
  EXPECT_EQ(beeps, 2);
  --p.store.layout.itemCount;
  EXPECT_TRUE(w->loaded());
  // These refusals only beep, whereas a comma in a name brings up a message.
  EXPECT_TRUE(tp.messages.empty());
  QTest::keyClick(nameBoxes(w).front(), Qt::Key_Escape);
  EXPECT_FALSE(w->loaded());
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(p.store.layout.itemCount, 2);
  EXPECT_EQ(file(), before);
}

// The lambda supplies the suffix of each test name, which must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(JoinAndSplit, ItemShapeDialogTest, ::testing::Values(ShapeKind::Join, ShapeKind::Split),
                         [](const auto& i) { return i.param == ShapeKind::Join ? "Join" : "Split"; });

}  // namespace
}  // namespace vok::test
