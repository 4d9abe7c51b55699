/*
 * Carries out the edit commands on records, items and marked blocks. The insertions, deletions and
 * the block erasure first refuse if the file may not change, then call the store operation and
 * redraw the cursor's cell. rangeMode decides which marks a command accepts: 3 for a range of
 * items, 1 for a block of cells. startBlockMove ends differently: it leaves opMode set and hands
 * control to the move-point window.
 */
#include "mainwindow/EditMenus.h"

#include <algorithm>

#include "app/OpMode.h"
#include "editing/EditingPort.h"
#include "mainwindow/EditSteps.h"
#include "mainwindow/RangeMarks.h"
#include "mainwindow/RangeOps.h"
#include "mainwindow/Status.h"
#include "platform/Beep.h"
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

QString str(long long n) { return numText(n); }

// After an item insertion or deletion, asked or not: no operation, no
// range, the cell shown, the box emptied.
void finishRangeCommand(Program& p, bool clearMode) {
  if (clearMode) p.opMode.clear();
  rangeReset(p);
  cellRedisplay(p);
  boxReset(p);
}

// The count answer: a whole number from 1 to kMaxInsertCount, full-width
// digits allowed; 0 for anything else.
int64_t insertCount(const QString& answer) {
  const QString t = toHankaku(answer).trimmed();
  // The limit 100000 has six digits, so a longer text is refused by its length alone, even
  // 0000005, and the conversion below cannot overflow.
  if (t.isEmpty() || t.size() > 6) return 0;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return 0;
  const int64_t n = t.toLongLong();
  // Six digits can still be too many: 999999 passes the tests above and gives 0 here, as a typed 0
  // does.
  return n >= 1 && n <= kMaxInsertCount ? n : 0;
}

void afterRecordInsertion(Program& p) {
  RecordStore& s = p.store;
  loadWIN(p, s.curREC);
  p.dispREC(s.curItem);
  p.setTitle();
  p.dispItemInfo(s.curREC, s.curItem, QString());
}

}  // namespace

QString insertItemsQuestion(int position, int count) {
  return QStringLiteral("項目番号") + str(position) + QStringLiteral("の位置に、") + str(count) +
         QStringLiteral(" 項目、挿入します。挿入項目の項目幅は１、左詰め、項目名は適当な名前が付けられます。操作終了後ﾒﾆｭｰのﾋｮｳﾃﾞｻﾞｲﾝ項目幅の変更等の機能で必要に応じて変更して下さい。");
}

void insertOneRecord(Program& p) {
  if (fileChangeRefused(p)) return;
  p.opMode = OpMode::insertrecord;
  // With true the record is written as well, so typed text reaches the file before insRECs adds a
  // record.
  commitBox(p, true);
  int64_t one = 1;
  insRECs(p, one);
  afterRecordInsertion(p);
  p.opMode.clear();
}

void insertRecordsByCount(Program& p) {
  if (fileChangeRefused(p)) return;
  // Set only past the refusal, so a refused command leaves no mode behind; each path below reaches
  // the clear at the end.
  p.opMode = OpMode::insertrecord;
  commitBox(p, true);
  const QString answer = p.inputTin(
      QStringLiteral("空白記録（行)を挿入します。挿入記録数を指定してください。なおﾌｧｲﾙの長さに応じて時間がかかる場合があります。"),
      QStringLiteral("指定数の記録の挿入"), QString());
  // A blank answer ends the command without a sound, while text that is no valid count beeps.
  // Nothing is inserted in either case.
  if (!trimHalfBlanks(answer).isEmpty()) {
    int64_t count = insertCount(answer);
    if (count == 0) {
      beep();  // no whole number of records that can be inserted
    } else {
      insRECs(p, count);
      afterRecordInsertion(p);
    }
  }
  p.opMode.clear();
}

void insertMarkedItems(Program& p) {
  if (fileChangeRefused(p)) return;
  RecordStore& s = p.store;
  if (s.rangeMode == 3) {
    // The range may have been marked in either direction, and both ends count: first 5 and last 3
    // give position 3 and count 3.
    const int position = std::min(s.rangeFirstItem, s.rangeLastItem);
    const int count = std::abs(s.rangeLastItem - s.rangeFirstItem) + 1;
    if (p.msgOKCAN(insertItemsQuestion(position, count), QStringLiteral("項目の挿入")) == 1) {
      // Local copies, so nothing done to the arguments can alter the range fields in the store.
      int first = s.rangeFirstItem, last = s.rangeLastItem;
      insItems(p, first, last);
    }
  } else {
    beep();
    p.msgOK(QStringLiteral("alt+左右矢印で挿入箇所と挿入項目数を示す項目範囲を指定した上で本ﾒﾆｭｰを選択するか､insｷｰを叩いて下さい。"),
            QStringLiteral("項目挿入範囲の指定"));
  }
  // Reached after a cancel and without a marked item range too, so the range and the box are reset
  // in those cases as well.
  finishRangeCommand(p, true);
}

void deleteCurrentRecord(Program& p) {
  if (fileChangeRefused(p)) return;
  RecordStore& s = p.store;
  const int64_t n = s.curREC;
  // The new record past the end is not in the file: nothing to delete.
  if (n > s.recordCount()) {
    beep();
    return;
  }
  p.opMode = OpMode::killrecord;
  // The range shrinks to the current record, replacing whatever was marked; rangeReset below
  // clears it again.
  s.rangeFirstREC = s.rangeLastREC = n;
  int64_t first = n, last = n;
  killRECs(p, first, last);
  // The number n now belongs to the record that followed the deleted one: after record 5 of 8 is
  // deleted, 5 is the former 6. After 8 of 8 it lies one past the end, hence the rule that admits
  // the new record. Nothing is saved first, since the record being left is the deleted one.
  moveToRecord(p, n, RecordRule::WithNewRecord, SaveFirst::No);
  s.idAuto = 0;
  p.opMode.clear();
  rangeReset(p);
  p.dispREC(s.curItem);
  boxReset(p);
}

void deleteMarkedItems(Program& p) {
  if (fileChangeRefused(p)) return;
  RecordStore& s = p.store;
  // Leaves before opMode is set and before any reset, so a block marked in another mode and the
  // text in the box stay as they are.
  if (s.rangeMode != 3) {
    p.msgOK(QStringLiteral("Alt+左右矢印で、削除項目範囲を、指定した上で、本ﾒﾆｭ-を選択するか、範囲指定後、ＤＥＬキーを押して下さい"),
            QStringLiteral("削除項目の指定と項目削除"));
    return;
  }
  p.opMode = OpMode::killitem;
  const QString text = itemRangeText(s.rangeFirstItem, s.rangeLastItem, QStringLiteral("の範囲の項目")) +
                       QStringLiteral("　を　削除します。復活はできません。");
  if (p.msgOKCAN(text, QStringLiteral("項目の削除")) == 1) {
    int first = s.rangeFirstItem, last = s.rangeLastItem;
    killItems(p, first, last);
  }
  // Runs after a cancel as well, which therefore also clears killitem and drops the marked range.
  finishRangeCommand(p, true);
}

void eraseMarkedBlock(Program& p) {
  if (fileChangeRefused(p)) return;
  RecordStore& s = p.store;
  if (s.rangeMode != 1) {
    p.msgOK(QStringLiteral("Shift+矢印キーで消去範囲を指定した上で、本ﾒﾆｭｰを選択するか、ＤＥＬキーを押して下さい"),
            QStringLiteral("消去範囲の先指定"));
    return;
  }
  askAndEraseBlock(p);
  // This command sets no opMode, so false leaves the mode alone. The reset follows whatever
  // askAndEraseBlock did, as no result is looked at.
  finishRangeCommand(p, false);
}

void shiftDataRight(Program& p) {
  if (refuseWhenBusy(p)) return;
  insBlankItem(p, p.store.curItem);
  p.dispREC(p.store.curItem);
  p.dispItemInfo();
}

void shiftDataLeft(Program& p) {
  if (refuseWhenBusy(p)) return;
  realignItems(p, p.store.curItem);
  p.dispREC(p.store.curItem);
  p.dispItemInfo();
}

// The order of steps matters: the range is sorted and the record saved before the cursor moves,
// and the request is built from the cursor's new place. opMode stays set on return, because the
// move or copy itself is not done here but left to the move-point window.
void startBlockMove(Program& p, bool move) {
  RecordStore& s = p.store;
  if (s.rangeMode != 1) {
    beep();
    p.msgOK(move ? QStringLiteral("shift+矢印ｷｰで移動部分の範囲を指定した上で本メニューを選択するか、ctrl+矢印ｷｰを叩いて下さい。移動先指定画面が表示されます。")
                 : QStringLiteral("shift+矢印ｷｰでｺﾋﾟｰ元の範囲を指定した上で本メニューを選択するか、矢印ｷｰを叩いて下さい。ｺﾋﾟｰ先指定画面が表示されます。"),
            QStringLiteral("ｺﾋﾟｰ範囲の先指定要"));
    return;
  }
  if (cursorMoveRefused(p)) return;
  p.opMode = move ? OpMode::move : OpMode::copy;
  // The point starts on the block's top-left cell whichever way the block
  // was marked; the record left is written before the window moves.
  if (s.rangeFirstItem > s.rangeLastItem) std::swap(s.rangeFirstItem, s.rangeLastItem);
  // Records and items are sorted separately: a block marked from record 9, item 2 to record 4,
  // item 6 becomes records 4 to 9, items 2 to 6.
  if (s.rangeFirstREC > s.rangeLastREC) std::swap(s.rangeFirstREC, s.rangeLastREC);
  saveREC(p);
  placeCursor(p, s.rangeFirstREC, RecordRule::AtLeastFirst);
  s.curItem = s.rangeFirstItem;
  // The destination starts on the source, so nothing is displaced until the user moves the point.
  s.destREC = s.curREC;
  // a and b name the source corner, c and d the destination. With the cursor just placed on that
  // corner both pairs agree, for example 4/2 and 4/2.
  const QString a = QString::number(s.rangeFirstREC), b = QString::number(s.rangeFirstItem);
  const QString c = QString::number(s.curREC), d = QString::number(s.curItem);
  MovePointRequest r;
  if (move) {
    p.workText = QStringLiteral(
        "選択範囲(マスク範囲)の項目ﾃﾞｰﾀを移動します。←→ｷｰでみどりマスクを動かし移動点を指定して下さい｡移動先範囲がﾜｰｸｼｰﾄからあふれた場合､あふれ部分は無くなります。又､各ﾃﾞｰﾀはｺﾋﾟｰ先の項目幅に従います（ｺﾋﾟｰ先の項目幅が小さい場合はあふれ部分は無くなります）.");
    r.caption = QStringLiteral("移動");
    r.description = QStringLiteral("移動：行/列:") + a + u'/' + b + u'を' + c + u'/' + d + QStringLiteral("に移動");
    r.executeCaption = QStringLiteral("移動\rCR");
    talkActive(p, p.talkKuten + QStringLiteral("選択範囲の項目ﾃﾞｰﾀを移動します。←→ｷｰで移動点を指定して下さい｡移動先範囲がﾜｰｸｼｰﾄからあふれた場合､あふれ部分は無くなります。又､各ﾃﾞｰﾀはｺﾋﾟｰ先の項目幅に従います（ｺﾋﾟｰ先の項目幅が小さい場合はあふれ部分は無くなります）."));
  } else {
    p.workText = QStringLiteral(
        "選択範囲(マスク範囲の項目ﾃﾞｰﾀをｺﾋﾟｰします。←→ｷｰで緑のマスクを動かし移動点を指定して下さい｡ｺﾋﾟｰ先範囲がﾜｰｸｼｰﾄからあふれた場合､あふれ部分は無くなります。又､各ﾃﾞｰﾀはｺﾋﾟｰ先の項目幅に従います（ｺﾋﾟｰ先の項目幅が小さい場合はあふれ部分は無くなります）.");
    r.caption = QStringLiteral("ﾃﾞｰﾀｺﾋﾟ-");
    r.description = QStringLiteral("ﾃﾞｰﾀｺﾋﾟｰ：行/列:") + a + u'/' + b + u'を' + c + u'/' + d + QStringLiteral("にｺﾋﾟ-");
    r.executeCaption = QStringLiteral("ﾃﾞｰﾀｺﾋﾟｰ\rCR");
    // A copy speaks only the short description with its cells, while a move speaks the long
    // instruction.
    talkActive(p, r.description);
  }
  r.instruction = p.workText;
  p.editing->showMovePoint(r);
  loadWIN(p, s.curREC);
  {
    // What was said above stays the last announcement.
    SpeechOff quiet(p);
    p.editing->focusMovePoint();
    rangeOp(p);
    // Focus is given again so that the move-point window ends up with it whatever rangeOp did.
    p.editing->focusMovePoint();
  }
}

// The handlers keep a reference to p, which must outlive m. mnuMOVE and mnuCopy differ only in the
// flag they pass.
void wireEditMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuINSREC1"), [&p] { insertOneRecord(p); });
  m.setCommand(QStringLiteral("mnuINSRECM"), [&p] { insertRecordsByCount(p); });
  m.setCommand(QStringLiteral("mnuINSITEM"), [&p] { insertMarkedItems(p); });
  m.setCommand(QStringLiteral("mnuKILLREC1"), [&p] { deleteCurrentRecord(p); });
  m.setCommand(QStringLiteral("mnuKILLITEM"), [&p] { deleteMarkedItems(p); });
  m.setCommand(QStringLiteral("mnuZDEL"), [&p] { eraseMarkedBlock(p); });
  m.setCommand(QStringLiteral("mnuINS"), [&p] { shiftDataRight(p); });
  m.setCommand(QStringLiteral("mnuSLEFT"), [&p] { shiftDataLeft(p); });
  m.setCommand(QStringLiteral("mnuMOVE"), [&p] { startBlockMove(p, true); });
  m.setCommand(QStringLiteral("mnuCopy"), [&p] { startBlockMove(p, false); });
}

}  // namespace vok
