// The sheet's movement and range buttons, its popup menu, the grid popup's
// commands and the hidden grid window, driven on the real main window.
#include <sys/stat.h>

#include <QMenu>

#include "keys_fixture_test.h"

#include "app/WindowOf.h"
#include "speech/DialogPort.h"
#include "views/GridPopup.h"
#include "views/frmGrid.h"

namespace vok::test {
namespace {

class SheetCommands : public KeysTest {
 protected:
  frmSHEET* sheet() const { return existingWindow<frmSHEET>(p); }
  void click(int n) {
    QPushButton* b = sheet()->button(n);
    ASSERT_TRUE(b) << n;
    ASSERT_TRUE(b->isEnabled()) << n;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void popup(const char* name) {
    for (QAction* a : sheet()->mnuPOP->actions())
      if (a->objectName() == QLatin1String(name)) {
        a->trigger();
        return;
      }
    FAIL() << name;
  }
  // The enabled flags of the five groups.
  std::string state() const {
    std::string s;
    for (int n : {5, 11, 17, 20, 21}) s += sheet()->button(n)->isEnabled() ? '1' : '0';
    return s;
  }
  void readOnly(bool on) { ::chmod(data.toLocal8Bit().constData(), on ? 0444 : 0644); }
  std::deque<QString>& tin() { return tp.dialogs->tinAnswers; }
  // Six items of two bytes, n records.
  void openWide(int n) {
    std::vector<std::string> recs;
    for (int r = 1; r <= n; ++r) recs.push_back(std::to_string(r % 10) + " aabbccddee");
    open({2, 2, 2, 2, 2, 2}, recs);
  }
};

TEST_F(SheetCommands, ButtonStatesThroughMarkingAndClear) {
  openFive();
  EXPECT_EQ(state(), "11111");  // at start
  at(2, 1);
  click(17);
  ASSERT_TRUE(marking());
  EXPECT_EQ(p.store.rangeMode, 2);
  EXPECT_EQ(state(), "10011");  // marking records
  EXPECT_EQ(existingWindow<frmHANI>(p)->Label6->text(), QStringLiteral("どこまで？(ｶ-ｿﾙ移動+CR)"));
  // ↓ while marking: the range follows the cursor.
  click(7);
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_EQ(p.store.rangeLastREC, 3);
  hkey(Qt::Key_Return);
  EXPECT_EQ(state(), "10101");  // confirmed records
  click(21);
  EXPECT_EQ(state(), "11100");  // idle
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_TRUE(p.opMode.isEmpty());
  click(18);
  EXPECT_EQ(state(), "01011");  // marking items
  click(21);
  click(19);
  EXPECT_EQ(state(), "11011");  // marking a block
  EXPECT_EQ(p.store.rangeMode, 1);
  click(21);
  EXPECT_EQ(state(), "11100");
}

TEST_F(SheetCommands, RangeStartRefusals) {
  openFive();
  at(6, 1);  // the new record
  click(19);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(p.store.rangeMode, 0);
  at(2, 1);
  p.dispMode = 1;
  click(17);
  EXPECT_EQ(tp.messages.back().first, QStringLiteral("個別記録表示中は範囲の指定は出来ません"));
  EXPECT_EQ(p.store.rangeMode, 0);
  p.dispMode = 0;
}

TEST_F(SheetCommands, MovesWithoutARange) {
  openFive();
  at(1, 1, QStringLiteral("zz"));
  click(5);  // ▲ on record 1 with an edited cell
  EXPECT_EQ(cellInFile(1, 1), "zz  ");
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(p.store.idAuto, 0);
  EXPECT_EQ(p.enterBusy, 0);
  click(8);
  EXPECT_EQ(p.store.curREC, 5);
  click(6);
  EXPECT_EQ(p.store.curREC, 4);
  click(9);
  EXPECT_EQ(p.store.curREC, 6);
  click(12);
  EXPECT_EQ(p.store.curItem, 1);
  click(15);
  EXPECT_EQ(p.store.curItem, 3);
  click(13);
  EXPECT_EQ(p.store.curItem, 2);
  click(11);
  EXPECT_EQ(p.store.curItem, 0);
  EXPECT_EQ(p.store.curREC, 6);
  EXPECT_EQ(beeps, 0);
  // 行追加 with a range only beeps.
  at(2, 1);
  click(19);
  hkey(Qt::Key_Return);
  click(9);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(p.store.curREC, 2);
}

TEST_F(SheetCommands, JumpButtons) {
  openFive();
  struct Case {
    int button;
    const char* answer;
    int64_t rec;
    int item, beeps;
  } cases[] = {
      {10, "+3", 5, 1, 0},  {10, "+9", 5, 1, 0},  // past the end: the last record
      {10, "-10", 2, 1, 1}, {10, "", 2, 1, 1}, {10, "３", 3, 1, 0}, {10, "2.5", 2, 1, 0},
      {16, "", 2, 0, 0},    {16, "+99", 2, 3, 0}, {16, "-5", 2, 0, 0},
  };
  for (const Case& c : cases) {
    at(2, 1);
    tin().push_back(QString::fromUtf8(c.answer));
    click(c.button);
    EXPECT_EQ(p.store.curREC, c.rec) << c.answer;
    EXPECT_EQ(p.store.curItem, c.item) << c.answer;
    EXPECT_EQ(beeps, c.beeps) << c.answer;
  }
}

// A confirmed record range: the buttons hand their key to the range keys,
// which set up the record move; R opens no question then.
TEST_F(SheetCommands, HandOverOnAConfirmedRange) {
  for (int button : {7, 10}) {
    openFive();
    at(2, 1);
    click(17);
    click(7);
    hkey(Qt::Key_Return);
    ASSERT_EQ(p.store.rangeMode, 2);
    ASSERT_TRUE(p.opMode.isEmpty());
    const size_t asked = tp.dialogs->tinAsked.size();
    click(button);
    EXPECT_EQ(tp.dialogs->tinAsked.size(), asked) << button;
    EXPECT_EQ(p.opMode, OpMode::moverecord) << button;
    EXPECT_EQ(p.store.destREC, 5) << button;
    if (frmMSSG* m = existingWindow<frmMSSG>(p)) m->cancel();
  }
}

TEST_F(SheetCommands, PopupItemCommands) {
  openWide(3);
  auto* design = install(p.design, std::make_unique<RecordingWindows>());
  at(2, 4);
  okcanAnswers.push_back(2);
  popup("mnuKSN");
  EXPECT_TRUE(okcanAsked.back().startsWith(QStringLiteral("項目番号 4の位置に、 1 項目、挿入します。")));
  EXPECT_EQ(p.store.rangeMode, 0);
  okcanAnswers.push_back(2);
  popup("mnuKSK");
  EXPECT_EQ(okcanAsked.back(), QStringLiteral("項目 4　を　削除します。復活はできません。"));
  EXPECT_EQ(p.store.layout.itemCount, 5);
  // The automatic width with a record range only beeps.
  p.store.rangeMode = 2;
  beeps = 0;
  popup("mnuAuto");
  EXPECT_EQ(beeps, 1);
  p.store.rangeMode = 0;
  // The width change refuses a read-only file before its mode is set.
  readOnly(true);
  popup("mnuCH");
  readOnly(false);
  EXPECT_EQ(tp.messages.back().second, QStringLiteral("書き込み禁止の注意"));
  EXPECT_TRUE(p.opMode.isEmpty());
  EXPECT_TRUE(design->widthWindows.empty());
  popup("mnuCH");
  EXPECT_EQ(p.opMode, OpMode::chfln);
  ASSERT_EQ(design->widthWindows.size(), 1u);
  EXPECT_EQ(design->widthWindows[0].item, 4);
  p.opMode.clear();
  // Insertion and deletion of records refuse a read-only file first.
  const std::string before = file();
  readOnly(true);
  popup("mnuGI");
  popup("mnuKSN");
  popup("mnuGS");
  readOnly(false);
  EXPECT_EQ(file(), before);
  EXPECT_EQ(okcanAsked.size(), 2u);
  // 行削除 on the last record: the cursor on the new record.
  at(3, 1);
  popup("mnuGS");
  EXPECT_EQ(file().size(), 2u * 256);
  EXPECT_EQ(p.store.curREC, 3);
  // The cell erase keeps the cut text.
  at(1, 1);
  popup("mnuEX");
  EXPECT_EQ(p.cellBuf, QStringLiteral("aa"));
  EXPECT_EQ(p.store.curItem, 2);
}

TEST_F(SheetCommands, GridPopupEnabling) {
  struct Case {
    const char* entry;
    const char* byMode;  // enabled for rangeMode 0, 1, 2, 3
  } cases[] = {
      {"dmD", "1000"},  {"mnuCCC", "1000"}, {"mnuLL", "1100"}, {"mnuEx", "0100"},
      {"mnucl", "0100"}, {"mnuDel", "0011"}, {"mnuJ", "1111"},  {"mnuY", "1111"},
  };
  for (const Case& c : cases)
    for (int mode = 0; mode < 4; ++mode)
      EXPECT_EQ(gridEntryEnabled(QString::fromLatin1(c.entry), mode), c.byMode[mode] == '1') << c.entry << mode;
  EXPECT_FALSE(gridEntryEnabled(QStringLiteral("mnuJ"), 7).has_value());
}

TEST_F(SheetCommands, GridDeletesMarkedRecords) {
  std::vector<std::string> recs;
  for (int r = 1; r <= 8; ++r) recs.push_back(std::to_string(r) + " x");
  open({2, 2}, recs);
  at(7, 1);
  p.store.rangeMode = 2;
  p.store.rangeFirstREC = 3;
  p.store.rangeLastREC = 5;
  okcanAnswers.push_back(2);
  gridDeleteRange(p);
  EXPECT_EQ(file().size(), 8u * 256);  // cancelled: nothing changed
  okcanAnswers.push_back(1);
  gridDeleteRange(p);
  EXPECT_EQ(okcanAsked.back(),
            QStringLiteral(" 3～ 5行を削除し、以後のﾃﾞｰﾀを前に詰めます。削除部はクリップファイルになります｡なお記録数の多い場合は時間がかかります。"));
  EXPECT_EQ(file().size(), 5u * 256);
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_EQ(file().substr(2 * 256, 2), "6 ");
}

TEST_F(SheetCommands, GridAlwaysShownAsksAgain) {
  openFive();
  at(2, 1);
  tin().push_back(QStringLiteral("9"));
  tin().push_back(QStringLiteral("2"));
  gridAlwaysShown(p);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(tp.dialogs->tinAsked.size(), 2u);
  EXPECT_EQ(p.spItem, 2);
  gridAlwaysShown(p);
  EXPECT_EQ(p.spItem, -1);
}

// The grid's edit of existing data edits the clicked cell, offered whole:
// Enter stores it back unchanged and into that cell only.
TEST_F(SheetCommands, GridEditsTheClickedCell) {
  open({2, 4, 4}, {"1 abcd1234", "2 wxyzWXYZ"});
  at(1, 2, QStringLiteral("q"));
  gridEditCell(p, 2, 1);
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_EQ(box()->text(), QStringLiteral("wxyz"));
  EXPECT_EQ(box()->selectedText(), QStringLiteral("wxyz"));
  EXPECT_EQ(file().substr(0, 10), "1 abcd1234");  // the record left
  key(Qt::Key_Return);
  at(1, 1);
  EXPECT_EQ(file().substr(256, 10), "2 wxyzWXYZ");
}

TEST_F(SheetCommands, HiddenGridNeverAppears) {
  openFive();
  const int rows = p.store.winSize;
  f->setWindowState(Qt::WindowMinimized);
  QApplication::processEvents();
  f->setWindowState(Qt::WindowNoState);
  QApplication::processEvents();
  setHiddenGridEnabled(p, false);
  setHiddenGridEnabled(p, true);
  hideHiddenGrid(p);
  ASSERT_TRUE(existingWindow<frmGrid>(p));
  EXPECT_FALSE(existingWindow<frmGrid>(p)->isVisible());
  EXPECT_EQ(existingWindow<frmGrid>(p)->windowTitle(), QStringLiteral("vokカルクグリッド形式表示"));
  EXPECT_EQ(p.store.winSize, rows);
}

}  // namespace
}  // namespace vok::test
