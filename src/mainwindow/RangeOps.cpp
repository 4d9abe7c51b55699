/*
 * Carries out Delete, Insert and the arrow keys on a marked range. rangeOperationStep chooses the
 * operation from the key and rangeMode; afterH feeds it the sheet's buttons and clears the range
 * when the key is not taken. Deletions, erasures and insertions complete at once and end with the
 * range reset. The set-up functions for moves and copies only record the operation in opMode and
 * the target in destREC, open the move-point window and leave the range marked, because rangeOp
 * still draws from it.
 */
#include "mainwindow/RangeOps.h"

#include <algorithm>

#include "app/OpMode.h"
#include "editing/EditingPort.h"
#include "mainwindow/EditSteps.h"
#include "mainwindow/RangeMarks.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/Status.h"
#include "platform/Beep.h"
#include "platform/KeyCodes.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/RangeErase.h"
#include "store/RecordOps.h"
#include "store/Restructure.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

template <class T>
void sortPair(T& a, T& b) {
  if (a > b) std::swap(a, b);
}

QString rangeStr(long long n) { return numText(n); }

// Blank box text is no edit: the item keeps its value instead of being emptied, and nothing is
// saved.
void commitBox(Program& p, const QString& boxText) {
  if (trimHalfBlanks(boxText).isEmpty()) return;
  setItemFromEdit(p, boxText);
  saveREC(p);
}

// The common end of the operations that complete at once.
void finish(Program& p, bool clearMode) {
  if (clearMode) p.opMode.clear();
  rangeReset(p);
  cellRedisplay(p);
  p.clearInputBox(true);
}

// A rewrite would be refused after the question: refuse before it (a
// whole-file operation running, a width change pending, a read-only file).
bool mayRewrite(Program& p) { return mayStartWholeFileOp(p) && checkWritable(p); }

void deleteRecords(Program& p) {
  RecordStore& s = p.store;
  // Tested before opMode is set and the question asked; a refusal still drops the range through
  // finish.
  if (!mayRewrite(p)) {
    finish(p, true);
    return;
  }
  p.opMode = OpMode::killrecord;
  const QString text = recordRangeText(s.rangeFirstREC, s.rangeLastREC, QStringLiteral("の範囲の記録")) +
                       QStringLiteral("を　削除し、以後のﾃﾞｰﾀを前に詰めます。削除部はクリップファイルになります｡なお記録数の多い場合は時間がかかります。");
  if (p.msgOKCAN(text, QStringLiteral("指定範囲の記録の排除")) == 1) {
    int64_t first = s.rangeFirstREC, last = s.rangeLastREC;
    killRECs(p, first, last);
    s.idAuto = 0;
  }
  finish(p, true);
}

void deleteItems(Program& p) {
  RecordStore& s = p.store;
  if (s.layout.itemCount == 0) {
    beep();
  } else if (mayRewrite(p)) {
    const QString text = itemRangeText(s.rangeFirstItem, s.rangeLastItem, QStringLiteral("の範囲の項目")) +
                         QStringLiteral("　を　削除します。復活はできません。");
    if (p.msgOKCAN(text, QStringLiteral("項目の削除")) == 1) {
      int first = s.rangeFirstItem, last = s.rangeLastItem;
      killItems(p, first, last);
    }
  }
  finish(p, true);
}

void eraseBlock(Program& p) {
  if (mayRewrite(p)) askAndEraseBlock(p);
  finish(p, false);
}

void insertRecords(Program& p, const QString& boxText) {
  RecordStore& s = p.store;
  if (!mayRewrite(p)) {
    finish(p, true);
    return;
  }
  p.opMode = OpMode::insertrecord;
  // The text belongs to the cursor's item, so it is stored before insRECs changes the file.
  commitBox(p, boxText);
  // The order of the bounds does not matter: 7 to 5 and 5 to 7 both insert 3 records.
  int64_t count = std::llabs(s.rangeLastREC - s.rangeFirstREC) + 1;
  insRECs(p, count);
  loadWIN(p, s.curREC);
  cellRedisplay(p);
  s.idAuto = 0;
  p.opMode.clear();
  rangeReset(p);
  p.dispREC(s.curItem);
  p.clearInputBox(true);
}

void insertItems(Program& p) {
  RecordStore& s = p.store;
  if (mayRewrite(p)) {
    // The question names the lower item whichever way the range was marked: 7 to 5 asks about 3
    // items at 5.
    const int position = std::min(s.rangeFirstItem, s.rangeLastItem);
    const int count = std::abs(s.rangeLastItem - s.rangeFirstItem) + 1;
    const QString text = QStringLiteral("項目番号") + rangeStr(position) + QStringLiteral("の位置に、") + rangeStr(count) +
                         QStringLiteral(" 項目、挿入します。挿入項目の項目幅は１、左詰め、項目名は適当な名前が付けられます。操作終了後ﾒﾆｭｰのﾋｮｳﾃﾞｻﾞｲﾝ項目幅の変更等の機能で必要に応じて変更して下さい。");
    if (p.msgOKCAN(text, QStringLiteral("項目の挿入")) == 1) {
      int first = s.rangeFirstItem, last = s.rangeLastItem;
      insItems(p, first, last);
    }
  }
  finish(p, true);
}

void moveItemsSetUp(Program& p, int key) {
  RecordStore& s = p.store;
  sortPair(s.rangeFirstItem, s.rangeLastItem);
  const int first = s.rangeFirstItem, last = s.rangeLastItem, count = s.layout.itemCount;
  if (first == 0 && last >= count - 2) {
    // No item is left to move the block past.
    beep();
    rangeReset(p);
    p.dispREC(s.curItem);
    return;
  }
  int point = 0;
  if (key == kLeft) {
    if (first < 1) {
      beep();
      return;
    }
    // The point is the item the block goes in front of: a block from 5 starts with point 4, one
    // from 2 with point 1.
    point = first <= 2 ? 1 : first - 1;
  } else {
    if (last + 2 > count) {
      beep();
      return;
    }
    // In front of last + 1 is where the block already stands. For items 3 to 4 the point is 6,
    // which lets item 5 pass ahead of them.
    point = last + 2;
  }
  p.opMode = OpMode::moveitem;
  s.destREC = point;
  s.curItem = point;
  p.workText = QStringLiteral(
      "一連の項目（マスク範囲の項目）を移動します。左右矢印キーで、移動点項目(緑色)を指定して下さい。今の移動点項目にある項目は、移動された項目の後に、連なり、移動後の空白になった部分は、詰められます。CRキーで項目の移動が実行。中止の場合はESCを。");
  MovePointRequest r;
  r.caption = QStringLiteral("項目の移動");
  r.instruction = p.workText;
  // The description names curItem, which therefore has to hold the point already.
  r.description = QStringLiteral("移動項目：項目") + rangeStr(first) + QStringLiteral("～　項目") + rangeStr(last) +
                  QStringLiteral(" を　項目") + rangeStr(s.curItem) + QStringLiteral("の前に");
  r.executeCaption = QStringLiteral("項目移動実行\rCR");
  p.editing->showMovePoint(r);
  {
    SpeechOff quiet(p);
    rangeOp(p);
    p.editing->focusMovePoint();
  }
}

void moveRecordsSetUp(Program& p, int key) {
  RecordStore& s = p.store;
  // A range marked upwards is the same range marked downwards.
  sortPair(s.rangeFirstREC, s.rangeLastREC);
  const int64_t first = s.rangeFirstREC, last = s.rangeLastREC, count = s.recordCount();
  // Down needs two records after the range: of 10 records, a range ending at 8 has point 10, one
  // ending at 9 beeps.
  if ((key == kUp && first < 2) || (key == kDown && last > count - 2)) {
    beep();
    return;
  }
  if (last >= count - 2 && first == 1) {
    beep();
    rangeReset(p);
    p.dispREC(s.curItem);
    return;
  }
  p.opMode = OpMode::moverecord;
  // The same rule as for items: records 5 to 7 start with point 4 going up and 9 going down.
  const int64_t point = key == kUp ? (first <= 2 ? 1 : first - 1) : last + 2;
  // The cursor leaves its record: what was committed there reaches the file.
  saveREC(p);
  s.destREC = point;
  // The point may stand past the new record (after the last record).
  placeCursor(p, point, RecordRule::AtLeastFirst);
  p.workText = QStringLiteral(
      "一連の記録を移動します。上下矢印キーで、記録移動点を指定して下さい。今の移動点にある記録は、移動された記録の後に、連なり、移動後の空白になった部分は、詰められます。CRキーで記録の移動が実行。中止の場合はESCを。");
  MovePointRequest r;
  r.caption = QStringLiteral("記録の移動");
  r.instruction = p.workText;
  r.description = QStringLiteral("移動記録：記録") + rangeStr(first) + QStringLiteral("～") + rangeStr(last) +
                  QStringLiteral(" を　記録") + rangeStr(s.curREC) + QStringLiteral("の前に");
  r.executeCaption = QStringLiteral("記録移動実行CR");
  p.editing->showMovePoint(r);
  s.destREC = s.curREC;
  loadWIN(p, s.curREC);
  p.dispREC(s.curItem);
  // The main window stays disabled while the point is chosen; cancelRange enables it again on a
  // cancel.
  enableMainWindow(p, false);
  {
    SpeechOff quiet(p);
    rangeOp(p);
    p.editing->focusMovePoint();
  }
}

// Sets up a block copy or move, which differ in opMode and texts only. Unlike the record move, it
// leaves the main window enabled, and its redraw is not wrapped in SpeechOff.
void copyBlockSetUp(Program& p, bool move) {
  RecordStore& s = p.store;
  p.opMode = move ? OpMode::move : OpMode::copy;
  // The point starts on the block's top-left cell, whichever way it was
  // marked.
  sortPair(s.rangeFirstItem, s.rangeLastItem);
  sortPair(s.rangeFirstREC, s.rangeLastREC);
  saveREC(p);
  s.curItem = s.rangeFirstItem;
  placeCursor(p, s.rangeFirstREC, RecordRule::AtLeastFirst);
  const QString how =
      move ? QStringLiteral("（マスク範囲）の項目ﾃﾞｰﾀを移動します。←→ｷｰで緑のマスクを動かし移動点を指定して下さい｡移動先範囲がﾜｰｸｼｰﾄからあふれた場合､あふれ部分は無くなります。又､各ﾃﾞｰﾀは移動先の項目幅に従います（移動先の項目幅が小さい場合はあふれ部分は無くなります）.")
           : QStringLiteral("（マスク範囲）の項目ﾃﾞｰﾀをｺﾋﾟｰします。←→ｷｰで緑のマスクを動かし移動点を指定して下さい｡ｺﾋﾟｰ先範囲がﾜｰｸｼｰﾄからあふれた場合､あふれ部分は無くなります。又､各ﾃﾞｰﾀはｺﾋﾟｰ先の項目幅に従います（ｺﾋﾟｰ先の項目幅が小さい場合はあふれ部分は無くなります）.");
  p.workText = QStringLiteral("記録") + rangeStr(s.rangeFirstREC) + QStringLiteral("から") + QStringLiteral("記録") +
               rangeStr(s.rangeLastREC) + QStringLiteral("　の範囲の、項目") + rangeStr(s.rangeFirstItem) + QStringLiteral("から") +
               rangeStr(s.rangeLastItem) + how;
  // a and b are the block's top-left cell, c and d the cursor. For a block from record 3, item 2,
  // both pairs read 3 and 2 at first.
  const QString a = QString::number(s.rangeFirstREC), b = QString::number(s.rangeFirstItem);
  const QString c = QString::number(s.curREC), d = QString::number(s.curItem);
  MovePointRequest r;
  r.caption = move ? QStringLiteral("ﾃﾞｰﾀ移動") : QStringLiteral("ﾃﾞｰﾀｺﾋﾟ-");
  r.instruction = p.workText;
  r.description = move ? QStringLiteral("ﾃﾞｰﾀ移動：行/列:") + a + u'・' + b + u'を' + c + u'・' + d + QStringLiteral("に移動")
                       : QStringLiteral("ﾃﾞｰﾀｺﾋﾟｰ：行/列:") + a + u'・' + b + u'を' + c + u'・' + d + QStringLiteral("にｺﾋﾟ-");
  r.executeCaption = (move ? QStringLiteral("ﾃﾞｰﾀ移動") : QStringLiteral("ﾃﾞｰﾀｺﾋﾟｰ")) + QStringLiteral("\rCR");
  p.editing->showMovePoint(r);
  p.editing->focusMovePoint();
  s.destREC = s.curREC;
  loadWIN(p, s.curREC);
  p.dispREC(s.curItem);
  rangeOp(p);
  // rangeOp redraws the view, and the keys that steer the point belong to the move-point window,
  // so the focus goes back there last.
  p.editing->focusMovePoint();
}

}  // namespace

QString recordRangeText(int64_t first, int64_t last, const QString& tail) {
  // A single record drops the tail too: 5 to 5 gives 記録5 alone, so a caller must put nothing
  // essential in tail.
  if (first == last) return QStringLiteral("記録") + rangeStr(first);
  return QStringLiteral("記録") + rangeStr(first) + QStringLiteral("から") + QStringLiteral("記録") + rangeStr(last) + tail;
}

QString itemRangeText(int first, int last, const QString& tail) {
  if (first == last) return QStringLiteral("項目") + rangeStr(first);
  return QStringLiteral("項目") + rangeStr(first) + QStringLiteral("から") + QStringLiteral("項目") + rangeStr(last) + tail;
}

// True also covers keys that were refused with a beep, so the caller must not act on them. shift
// is compared whole: from the input box 2 moves a block, while 3, Ctrl with Shift, copies it.
bool rangeOperationStep(Program& p, int key, int shift, RangeFront front, const QString& boxText) {
  RecordStore& s = p.store;
  if (s.rangeMode == 0 || p.opMode == OpMode::HTYU) return false;
  // A pending move waits for its point in the move-point window: the keys
  // here change nothing.
  if (p.opMode == OpMode::moveitem || p.opMode == OpMode::moverecord) return true;
  const int mode = s.rangeMode;
  const bool arrow = isArrow(key);
  // Other keys are handed back ahead of the busy test, so they get no beep from here.
  if (!(key == kDelete || key == kInsert || arrow)) return false;
  // Whatever the step does touches the data file or the cursor's record.
  if (p.busy) {
    beep();
    return true;
  }
  if (key == kDelete) {
    if (mode == 1) eraseBlock(p);
    else if (mode == 2) deleteRecords(p);
    else deleteItems(p);
    return true;
  }
  if (key == kInsert) {
    if (mode == 2) insertRecords(p, boxText);
    else if (mode == 3) insertItems(p);
    else return false;
    return true;
  }
  if (mode == 3) {
    // Items move sideways and records up and down; an arrow across that direction is left to the
    // caller, and afterH then clears the range.
    if (key != kLeft && key != kRight) return false;
    moveItemsSetUp(p, key);
    return true;
  }
  if (mode == 2) {
    if (key != kUp && key != kDown) return false;
    moveRecordsSetUp(p, key);
    return true;
  }
  // A block: Ctrl with an arrow moves it, any other arrow copies it; the
  // sheet's buttons have no modifiers, so they always copy.
  copyBlockSetUp(p, front == RangeFront::InputBox && shift == 2);
  return true;
}

void afterH(Program& p, int key, const QString& boxText) {
  // While the program is busy the step beeps and returns true, so the marked range is kept.
  if (rangeOperationStep(p, key, 0, RangeFront::Sheet, boxText)) return;
  rangeReset(p);
  cellRedisplay(p);
  p.clearInputBox(true);
}

void askAndEraseBlock(Program& p) {
  RecordStore& s = p.store;
  const QString text = recordRangeText(s.rangeFirstREC, s.rangeLastREC, QStringLiteral("の範囲")) +
                       QStringLiteral("に於ける、") +
                       itemRangeText(s.rangeFirstItem, s.rangeLastItem, QStringLiteral("の範囲")) +
                       QStringLiteral(" のデータを消去し、ブランクに置き換えます。消去部はクリップファイルになります");
  // Any answer but OK leaves the file and the window as they are. The mayRewrite test and the
  // range reset are done by eraseBlock, not here.
  if (p.msgOKCAN(text, QStringLiteral("指定範囲データ消去")) == 1) {
    int64_t fr = s.rangeFirstREC, lr = s.rangeLastREC;
    int fi = s.rangeFirstItem, li = s.rangeLastItem;
    eraseRange(p, fr, lr, fi, li);
    loadWIN(p, s.curREC);
  }
}

}  // namespace vok
