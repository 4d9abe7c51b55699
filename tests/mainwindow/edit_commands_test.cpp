// The main window's jumps, cell and clipboard commands and editing menus.
#include <sys/stat.h>

#include "keys_fixture_test.h"

#include "app/WindowOf.h"
#include "mainwindow/CellCommands.h"
#include "mainwindow/EditMenus.h"
#include "mainwindow/JumpCommands.h"
#include "platform/Clipboard.h"
#include "speech/DialogPort.h"

namespace vok::test {
namespace {

class EditCommands : public KeysTest {
 protected:
  // n records of two items: item 0 the number (4 bytes), item 1 "r<n>".
  void openRecords(int n, std::vector<int> widths = {4, 4}) {
    std::vector<std::string> recs;
    for (int r = 1; r <= n; ++r) {
      std::string t = std::to_string(r);
      t.resize(4, ' ');
      t += "r" + std::to_string(r);
      recs.push_back(t);
    }
    open(std::move(widths), recs);
  }
  void menu(const char* name) {
    QAction* a = f->menuAction(QString::fromLatin1(name));
    ASSERT_TRUE(a) << name;
    a->trigger();
  }
  void readOnly(bool on) { ::chmod(data.toLocal8Bit().constData(), on ? 0444 : 0644); }
  std::deque<QString>& tin() { return tp.dialogs->tinAnswers; }
  bool toldReadOnly() const {
    return !tp.messages.empty() && tp.messages.back().second == QStringLiteral("書き込み禁止の注意");
  }
};

// Ctrl+J: absolute and relative targets, rounding, the end of the file.
TEST_F(EditCommands, RecordJumpTable) {
  openRecords(120);
  struct Case {
    const char* answer;
    int64_t from, to;
    int beeps;
  } cases[] = {
      {"+3", 10, 13, 0},
      {"-20", 10, 10, 1},
      {"９９９", 10, 120, 0},  // full-width digits, past the end: the last record
      {"2.5", 10, 2, 0},      // halves to the even neighbour
      {"3.5", 10, 4, 0},
      {"0.3", 10, 10, 1},     // rounds to 0 before the check
      {"", 10, 10, 1},        // cancelled
      {"abc", 10, 10, 1},
      {"99999999999999999999999", 10, 120, 0},  // no overflow
  };
  for (const Case& c : cases) {
    at(c.from, 1, QStringLiteral("ty"));
    tin().push_back(QString::fromUtf8(c.answer));
    key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(tp.dialogs->tinTitles.back(), QStringLiteral("指定記録へ移動"));
    EXPECT_EQ(p.store.curREC, c.to) << c.answer;
    EXPECT_EQ(beeps, c.beeps) << c.answer;
    EXPECT_EQ(p.store.curItem, 1) << c.answer;
    EXPECT_TRUE(box()->text().isEmpty()) << c.answer;  // typed text dropped
  }
  // What was typed is not stored.
  EXPECT_EQ(file().substr(9 * 256 + 4, 5), "r10  ");
}

// Ctrl+H: clamped to 0..itemCount, a cancel goes to item 0.
TEST_F(EditCommands, ItemJumpTable) {
  openRecords(3, {2, 2, 2, 2, 2, 2});
  struct Case {
    const char* answer;
    int from, to;
  } cases[] = {
      {"2.5", 3, 2}, {"3.5", 1, 4}, {"", 3, 0}, {"+99", 1, 5}, {"-5", 2, 0}, {"-1", 0, 0}, {"＋２", 1, 3},
  };
  for (const Case& c : cases) {
    at(2, c.from);
    tin().push_back(QString::fromUtf8(c.answer));
    key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(p.store.curItem, c.to) << c.answer;
    EXPECT_EQ(p.store.curREC, 2) << c.answer;
    EXPECT_EQ(beeps, 0) << c.answer;
  }
}

TEST_F(EditCommands, RecordJumpInAFileWithoutRecordsGoesToRecordOne) {
  open({2, 4}, {});
  tin().push_back(QStringLiteral("5"));
  menu("mnuJUMP");
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(file().empty());
}

// A cancelled jump drops a pending block copy with its window.
TEST_F(EditCommands, CancelledJumpDropsAPendingCopy) {
  openFive();
  at(2, 1);
  p.store.rangeMode = 1;
  p.store.rangeFirstREC = 2;
  p.store.rangeLastREC = 3;
  p.store.rangeFirstItem = p.store.rangeLastItem = 1;
  menu("mnuCopy");
  ASSERT_EQ(p.opMode, OpMode::copy);
  frmMSSG* mssg = existingWindow<frmMSSG>(p);
  ASSERT_TRUE(mssg && mssg->isVisible());
  EXPECT_EQ(mssg->Text1->text(), QStringLiteral("ﾃﾞｰﾀｺﾋﾟｰ：行/列:2/1を2/1にｺﾋﾟ-"));
  EXPECT_EQ(mssg->windowTitle(), QStringLiteral("ﾃﾞｰﾀｺﾋﾟ-"));
  beeps = 0;
  tin().push_back(QString());
  recordJump(p);
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(p.opMode.isEmpty());
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_FALSE(existingWindow<frmMSSG>(p)->isVisible());
  EXPECT_TRUE(f->isEnabled());
}

// While a record move waits, a jump sets only its point.
TEST_F(EditCommands, JumpWhileARecordMoveWaits) {
  openRecords(8);
  auto* w = install(p.editing, std::make_unique<RecordingWindows>());
  at(3, 1);
  p.store.rangeMode = 2;
  p.store.rangeFirstREC = 2;
  p.store.rangeLastREC = 4;
  p.opMode = OpMode::moverecord;
  const std::string before = file();
  for (const char* answer : {"6", "0.4", "99"}) {
    tin().push_back(QString::fromUtf8(answer));
    recordJump(p);
  }
  ASSERT_EQ(w->movePointTexts.size(), 2u);
  EXPECT_EQ(w->movePointTexts[0], QStringLiteral("移動記録：記録 2～ 4 を　記録 6の前に"));
  EXPECT_EQ(w->movePointTexts[1], QStringLiteral("移動記録：記録 2～ 4 を　記録 8の前に"));
  EXPECT_EQ(p.store.destREC, 8);
  EXPECT_EQ(beeps, 1);  // 0.4 names no record: the point stays
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_EQ(p.opMode, OpMode::moverecord);
  EXPECT_EQ(file(), before);
}

// The ends of the file and the record, the new record, the first cell.
TEST_F(EditCommands, EndsOfFileAndRecord) {
  openRecords(30, {4, 4, 4});
  at(5, 2, QStringLiteral("x"));
  menu("mnuEXTD");
  EXPECT_EQ(p.store.curREC, 30);
  EXPECT_EQ(file().substr(4 * 256 + 8, 4), "x   ");  // the record left was written
  menu("mnuEXTL");
  EXPECT_EQ(p.store.curItem, 1);
  menu("mnuEXTR");
  EXPECT_EQ(p.store.curItem, 2);
  menu("mnuEXTTOP");
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(p.store.winTop, 1);
  menu("mnuNr");
  EXPECT_EQ(p.store.curREC, 31);
  EXPECT_EQ(p.enterBusy, 0);
  menu("mnuHOME");
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_EQ(beeps, 0);
}

// A file whose only item is item 0: the "item 1" commands stay on item 0.
TEST_F(EditCommands, OnlyItemZero) {
  openRecords(3, {4});
  at(1, 0);
  menu("mnuEXTL");
  EXPECT_EQ(p.store.curItem, 0);
  menu("mnuHOME");
  EXPECT_EQ(p.store.curItem, 0);
  key(Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(p.store.curItem, 0);
  open({2, 4}, {});
  menu("mnuNr");
  EXPECT_EQ(p.store.curREC, 1);
  menu("mnuEXTD");
  EXPECT_EQ(p.store.curREC, 1);
}

TEST_F(EditCommands, CellCommands) {
  open({2, 6, 6}, {"1   Taro  12", "2   Jiro  34"});
  // Ctrl+D: the trimmed text into the cut buffer, the cell blanked even
  // with typed text, the next item.
  at(1, 1, QStringLiteral("typed"));
  key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(p.cellBuf, QStringLiteral("Taro"));
  EXPECT_EQ(p.store.curItem, 2);
  at(2, 1);
  EXPECT_EQ(file().substr(2, 6), "      ");
  // Ctrl+U: the cell into the box, all selected; a full cell does not
  // commit itself.
  key(Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(box()->text(), QStringLiteral("Jiro"));
  EXPECT_EQ(box()->selectedText(), QStringLiteral("Jiro"));
  EXPECT_EQ(p.store.curItem, 1);
  at(1, 1);
  key(Qt::Key_U, Qt::ControlModifier);
  EXPECT_TRUE(box()->text().isEmpty());
  // Ctrl+P: item 1 of the next record.
  at(1, 2);
  key(Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(p.store.curItem, 1);
}

// The copy leaves the trimmed cell, and only it, on the clipboard, on both
// speech routes.
TEST_F(EditCommands, CopyCellLeavesOnlyTheCell) {
  open({2, 6}, {"1   12"});
  for (int route : {0, 1}) {
    at(1, 1);
    p.talkLevel = 1;
    p.talkOut = route;
    menu("mnuCopyCell");
    EXPECT_EQ(clipText().value_or(QString()), QStringLiteral("12")) << route;
  }
  p.talkOut = 0;
  menu("mnuCclear");
  EXPECT_EQ(userClipboardText(p), QString());
}

// The guards of the editing menu: the read-only refusal comes first,
// before any question, and writes nothing.
TEST_F(EditCommands, ReadOnlyRefusedFirst) {
  for (const char* name : {"mnuINSREC1", "mnuINSRECM", "mnuINSITEM", "mnuKILLREC1", "mnuKILLITEM", "mnuZDEL",
                           "mnuPAST", "mnuIPASTE"}) {
    openFive();
    at(2, 1, QStringLiteral("zz"));
    p.store.rangeMode = 3;
    p.store.rangeFirstItem = p.store.rangeLastItem = 2;
    if (std::string(name) == "mnuZDEL") p.store.rangeMode = 1;
    const std::string before = file();
    const size_t asked = okcanAsked.size() + tp.dialogs->tinAsked.size();
    readOnly(true);
    menu(name);
    readOnly(false);
    EXPECT_TRUE(toldReadOnly()) << name;
    EXPECT_EQ(okcanAsked.size() + tp.dialogs->tinAsked.size(), asked) << name;
    EXPECT_EQ(file(), before) << name;
    EXPECT_TRUE(p.opMode.isEmpty()) << name;
    EXPECT_NE(p.store.rangeMode, 0) << name;  // nothing else happened
  }
}

TEST_F(EditCommands, RangeGuards) {
  struct Case {
    const char* name;
    int rangeMode;
    const char* title;  // of the message, or "" when the command asks
    int beeps;
  } cases[] = {
      {"mnuINSITEM", 0, "項目挿入範囲の指定", 1},
      {"mnuINSITEM", 1, "項目挿入範囲の指定", 1},
      {"mnuKILLITEM", 2, "削除項目の指定と項目削除", 0},
      {"mnuZDEL", 3, "消去範囲の先指定", 0},
      {"mnuMOVE", 2, "ｺﾋﾟｰ範囲の先指定要", 1},
      {"mnuCopy", 0, "ｺﾋﾟｰ範囲の先指定要", 1},
  };
  for (const Case& c : cases) {
    openFive();
    at(2, 1);
    p.store.rangeMode = c.rangeMode;
    p.store.rangeFirstREC = 2;
    p.store.rangeLastREC = 3;
    const std::string before = file();
    menu(c.name);
    ASSERT_FALSE(tp.messages.empty()) << c.name;
    EXPECT_EQ(tp.messages.back().second, QString::fromUtf8(c.title)) << c.name;
    EXPECT_EQ(beeps, c.beeps) << c.name;
    EXPECT_EQ(file(), before) << c.name;
    // Only the item insertion clears the range it refused.
    EXPECT_EQ(p.store.rangeMode, std::string(c.name) == "mnuINSITEM" ? 0 : c.rangeMode) << c.name;
  }
}

TEST_F(EditCommands, ItemQuestionsAndCancel) {
  openFive();
  at(2, 1);
  p.store.rangeMode = 3;
  p.store.rangeFirstItem = 5;
  p.store.rangeLastItem = 3;
  okcanAnswers.push_back(2);
  const std::string before = file();
  menu("mnuINSITEM");
  ASSERT_EQ(okcanAsked.size(), 1u);
  EXPECT_TRUE(okcanAsked[0].startsWith(QStringLiteral("項目番号 3の位置に、 3 項目、挿入します。")));
  EXPECT_EQ(file(), before);
  EXPECT_EQ(p.store.rangeMode, 0);
  p.store.rangeMode = 3;
  p.store.rangeFirstItem = p.store.rangeLastItem = 2;
  okcanAnswers.push_back(1);
  menu("mnuKILLITEM");
  EXPECT_EQ(okcanAsked.back(), QStringLiteral("項目 2　を　削除します。復活はできません。"));
  EXPECT_EQ(file().substr(0, 10), "1 a1  c1  ");
  EXPECT_EQ(p.store.layout.itemCount, 2);
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_TRUE(p.opMode.isEmpty());
}

TEST_F(EditCommands, RecordInsertionAndDeletion) {
  openFive();
  at(2, 1);
  // By count: full-width digits; fractions, huge counts and words beep.
  for (const char* bad : {"2.5", "1000000", "abc", "0"}) {
    tin().push_back(QString::fromUtf8(bad));
    menu("mnuINSRECM");
  }
  EXPECT_EQ(beeps, 4);
  EXPECT_EQ(file().size(), 5u * 256);
  tin().push_back(QString());
  menu("mnuINSRECM");
  EXPECT_EQ(file().size(), 5u * 256);
  tin().push_back(QStringLiteral("３"));
  menu("mnuINSRECM");
  EXPECT_EQ(file().size(), 8u * 256);
  EXPECT_EQ(file().substr(1 * 256, 4), "    ");
  EXPECT_EQ(file().substr(4 * 256, 4), "2 a2");
  EXPECT_TRUE(p.opMode.isEmpty());
  menu("mnuINSREC1");
  EXPECT_EQ(file().size(), 9u * 256);
  // Deleting the last record leaves the cursor on the new record.
  at(9, 1);
  menu("mnuKILLREC1");
  EXPECT_EQ(file().size(), 8u * 256);
  EXPECT_EQ(p.store.curREC, 9);
  EXPECT_EQ(p.store.idAuto, 0);
  // On the new record nothing is deleted: a beep.
  beeps = 0;
  menu("mnuKILLREC1");
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(file().size(), 8u * 256);
}

TEST_F(EditCommands, BlockEraseAndShifts) {
  openFive();
  at(2, 1);
  p.store.rangeMode = 1;
  p.store.rangeFirstREC = 2;
  p.store.rangeLastREC = 3;
  p.store.rangeFirstItem = p.store.rangeLastItem = 2;
  okcanAnswers.push_back(1);
  menu("mnuZDEL");
  EXPECT_EQ(okcanAsked.back(),
            QStringLiteral("記録 2から記録 3の範囲に於ける、項目 2 のデータを消去し、ブランクに置き換えます。消去部はクリップファイルになります"));
  EXPECT_EQ(cellInFile(2, 2), "    ");
  EXPECT_EQ(cellInFile(3, 2), "    ");
  EXPECT_EQ(cellInFile(4, 2), "b4  ");
  EXPECT_EQ(p.store.rangeMode, 0);
  // The shifts change the record window only.
  at(4, 1);
  menu("mnuINS");
  EXPECT_EQ(getItemC(p, 2), QStringLiteral("a4  "));
  EXPECT_EQ(cellInFile(4, 2), "b4  ");
  menu("mnuSLEFT");
  EXPECT_EQ(getItemC(p, 1), QStringLiteral("a4  "));
}

TEST_F(EditCommands, BlockMoveStartsWithTheBlockInOrder) {
  openFive();
  at(3, 1);
  p.store.rangeMode = 1;
  p.store.rangeFirstREC = 4;
  p.store.rangeLastREC = 2;
  p.store.rangeFirstItem = 3;
  p.store.rangeLastItem = 1;
  menu("mnuMOVE");
  EXPECT_EQ(p.opMode, OpMode::move);
  EXPECT_EQ(p.store.rangeFirstItem, 1);
  EXPECT_EQ(p.store.rangeLastItem, 3);
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(p.store.curItem, 1);
  frmMSSG* mssg = existingWindow<frmMSSG>(p);
  ASSERT_TRUE(mssg && mssg->isVisible());
  EXPECT_EQ(mssg->Text1->text(), QStringLiteral("移動：行/列:2/1を2/1に移動"));
  EXPECT_EQ(mssg->windowTitle(), QStringLiteral("移動"));
}

}  // namespace
}  // namespace vok::test
