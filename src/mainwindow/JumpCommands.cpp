#include "mainwindow/JumpCommands.h"

#include <algorithm>

#include "app/OpMode.h"
#include "editing/EditingPort.h"
#include "mainwindow/EditSteps.h"
#include "mainwindow/RangeMarks.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/Status.h"
#include "platform/Beep.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Jump.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

bool blockOrMovePending(const Program& p) {
  return p.opMode == OpMode::copy || p.opMode == OpMode::move || p.opMode == OpMode::moveitem ||
         p.opMode == OpMode::moverecord;
}

// A jump ends any pending operation: a copy or move waiting for its point
// is dropped with its window and marks, not left open without its mode.
void dropPending(Program& p) {
  if (blockOrMovePending(p)) cancelRange(p);
  else p.opMode.clear();
}

void redisplayWithEmptyBox(Program& p) {
  p.dispREC(p.store.curItem);
  p.dispItemInfo(p.store.curREC, p.store.curItem, QString());
  boxReset(p);
}

// The first item of a record: item 1, or item 0 in a file that has no
// other.
int firstItem(const Program& p) { return std::min(1, p.store.layout.itemCount); }

void toRecord(Program& p, int64_t rec) {
  if (cursorMoveRefused(p)) return;
  RecordStore& s = p.store;
  commitBox(p, false);
  // The record is written before the window's top moves.
  saveREC(p);
  s.idAuto = 0;
  if (rec == 1) s.winTop = 1;
  moveToRecord(p, rec, RecordRule::WithNewRecord, SaveFirst::No);
  cellRedisplay(p);
}

}  // namespace

JumpEnd jumpToRecord(Program& p, const QString& answer) {
  RecordStore& s = p.store;
  // The target is taken as the whole number it rounds to before it is
  // checked: 0.3 names no record, as 0 does.
  const int64_t target = readJump(answer, s.curREC);
  if (target <= 0) {
    beep();
    return JumpEnd::Refused;
  }
  // Never past the last record; a file without records has only its new
  // record 1.
  const int64_t rec = std::min(target, std::max<int64_t>(s.recordCount(), 1));
  if (p.opMode == OpMode::moverecord) {
    s.destREC = rec;
    p.editing->setMovePointText(QStringLiteral("移動記録：記録") + numText(static_cast<long long>(s.rangeFirstREC)) +
                                QStringLiteral("～") + numText(static_cast<long long>(s.rangeLastREC)) +
                                QStringLiteral(" を　記録") + numText(static_cast<long long>(s.destREC)) +
                                QStringLiteral("の前に"));
    rangeOp(p);
    return JumpEnd::PointSet;
  }
  moveToRecord(p, rec, RecordRule::Existing, SaveFirst::Yes);
  s.idAuto = 0;
  return JumpEnd::Moved;
}

void jumpToItem(Program& p, const QString& answer) {
  RecordStore& s = p.store;
  s.curItem = static_cast<int>(std::clamp<int64_t>(readJump(answer, s.curItem), 0, s.layout.itemCount));
}

void recordJump(Program& p) {
  if (cursorMoveRefused(p)) return;
  const QString answer = p.inputTin(kRecordJumpQuestion, kRecordJumpTitle, QString());
  const JumpEnd end = jumpToRecord(p, answer);
  if (end == JumpEnd::PointSet) return;
  // A refused answer while a record move waits leaves the move and its point.
  if (end == JumpEnd::Refused && p.opMode == OpMode::moverecord) return;
  dropPending(p);
  redisplayWithEmptyBox(p);
}

void itemJump(Program& p) {
  if (refuseWhenBusy(p)) return;
  jumpToItem(p, p.inputTin(kItemJumpQuestion, kItemJumpTitle, QString()));
  dropPending(p);
  p.dispItemInfo(p.store.curREC, p.store.curItem, QString());
  p.dispREC(p.store.curItem);
  boxReset(p);
}

void toNewRecord(Program& p) {
  if (cursorMoveRefused(p)) return;
  RecordStore& s = p.store;
  p.enterBusy = 1;
  if (!trimHalfBlanks(inputBoxText(p)).isEmpty()) {
    commitBox(p, false);
    p.clearInputBox(false);
  }
  // Written first: the new record follows the one just written.
  saveREC(p);
  s.idAuto = 0;
  moveToRecord(p, s.recordCount() + 1, RecordRule::WithNewRecord, SaveFirst::No);
  p.dispREC(s.curItem);
  p.dispItemInfo(s.curREC, s.curItem, QString());
  focusInputBox(p);
  p.enterBusy = 0;
}

void toHome(Program& p) {
  if (cursorMoveRefused(p)) return;
  RecordStore& s = p.store;
  commitBox(p, false);
  saveREC(p);
  s.idAuto = 0;
  s.curItem = firstItem(p);
  s.winTop = 1;
  moveToRecord(p, 1, RecordRule::Existing, SaveFirst::No);
  p.dispREC(s.curItem);
  p.dispItemInfo(s.curREC, s.curItem, QString());
}

void toLastRecord(Program& p) { toRecord(p, std::max<int64_t>(p.store.recordCount(), 1)); }
void toFirstRecord(Program& p) { toRecord(p, 1); }

void toLastItem(Program& p) {
  if (refuseWhenBusy(p)) return;
  commitBox(p, false);
  p.store.curItem = p.store.layout.itemCount;
  cellRedisplay(p);
}

void toFirstItem(Program& p) {
  if (refuseWhenBusy(p)) return;
  commitBox(p, false);
  p.store.curItem = firstItem(p);
  cellRedisplay(p);
}

void wireJumpMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuJUMP"), [&p] { recordJump(p); });
  m.setCommand(QStringLiteral("mnuHJ"), [&p] { itemJump(p); });
  m.setCommand(QStringLiteral("mnuNr"), [&p] { toNewRecord(p); });
  m.setCommand(QStringLiteral("mnuHOME"), [&p] { toHome(p); });
  m.setCommand(QStringLiteral("mnuEXTD"), [&p] { toLastRecord(p); });
  m.setCommand(QStringLiteral("mnuEXTTOP"), [&p] { toFirstRecord(p); });
  m.setCommand(QStringLiteral("mnuEXTR"), [&p] { toLastItem(p); });
  m.setCommand(QStringLiteral("mnuEXTL"), [&p] { toFirstItem(p); });
}

}  // namespace vok
