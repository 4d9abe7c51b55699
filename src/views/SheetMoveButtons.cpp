/*
 * Builds the numbered buttons 5 to 21 on the sheet's top strip and carries out their clicks. A
 * click enters sheetButtonClick, which picks a routine by number. The moving routines read the
 * phase from rangeMode and opMode, and the record moves and row-end moves also store text waiting
 * in the entry box. They then show the cell, let the range follow through HkeyUP, or pass a key
 * on. rangeStart fills the range fields and narrows the enabled buttons, and rangeClear resets
 * both.
 */
#include "views/SheetMoveButtons.h"

#include <QPushButton>
#include <algorithm>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "editing/EditingPort.h"
#include "mainwindow/EditSteps.h"
#include "mainwindow/JumpCommands.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/Status.h"
#include "platform/Beep.h"
#include "platform/KeyCodes.h"
#include "platform/Twips.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "views/ViewsPort.h"
#include "views/frmHANI.h"
#include "views/frmSHEET.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

struct ButtonDef {
  int n;
  const char* caption;
  const char* tip;
  unsigned colour;  // 0xBBGGRR, 0 the default
};

const ButtonDef kButtons[] = {
    {5, "▲", "先頭行へ", 0},
    {6, "↑", "前行へ", 0},
    {7, "↓", "次行へ", 0},
    {8, "▼", "最終行へ", 0},
    {9, "行追加", "最終行+1（新規行）", 0},
    {10, "R", "任意行へジャンプ", 0},
    {11, "←", "項目0(最左端項目)へ", 0},
    {12, "＜", "第１項目へ", 0},
    {13, "←", "前項目へ", 0},
    {14, "→", "次項目へ", 0},
    {15, "＞", "最終項目へ", 0},
    {16, "i", "任意項目へ", 0},
    {17, "＝", "行範囲指定開始", 0xC0C0FF},
    {18, "∥", "項目範囲指定開始", 0xC0C0FF},
    {19, "■", "対角範囲指定開始", 0xC0C0FF},
    {20, "！", "範囲確定", 0xC0FFC0},
    {21, "×", "指定範囲解除", 0xFFFFC0},
};

// None has no range, Marking still moves its open corner, and Marked has a range waiting for an
// operation or for the point of a move.
enum class Phase { None, Marking, Marked };

// rangeMode decides whether there is a range at all, so opMode counts only when it is nonzero.
// Every mode other than HTYU then reads as Marked, including a pending copy or move.
Phase phaseOf(const Program& p) {
  if (p.store.rangeMode == 0) return Phase::None;
  return p.opMode == OpMode::HTYU ? Phase::Marking : Phase::Marked;
}

// The key a button hands to the sheet's range keys while a marked range
// waits: to the point of a pending move of the button's kind, otherwise to
// the operations on the range.
void handOver(frmSHEET& sheet, Program& p, bool recordButton, int key, int moveKey, int moveShift) {
  // Only a move pending on the button's own axis gets moveKey. An item button pressed during a
  // record move, for example, goes to afterH with the plain key.
  const QString& pending = recordButton ? OpMode::moverecord : OpMode::moveitem;
  if (p.opMode == pending) sheet.MkDownUp(moveKey, moveShift);
  else sheet.afterH(key);
}

bool boxBlank(Program& p) { return trimHalfBlanks(inputBoxText(p)).isEmpty(); }

void showCell(Program& p) {
  p.dispREC(p.store.curItem);
  p.dispItemInfo(p.store.curREC, p.store.curItem, QString());
  p.mainWindow->focusInputBox();
}

// ▲, ▼ and 行追加.
void recordEnd(frmSHEET& sheet, Program& p, int n) {
  RecordStore& s = p.store;
  // A new record cannot be added while a range exists. This is tested first, so the entry box and
  // the cursor are still untouched.
  if (n == 9 && s.rangeMode != 0) {
    beep();
    return;
  }
  if (cursorMoveRefused(p)) return;
  const Phase phase = phaseOf(p);
  // Raised only after the refusals, so no early return leaves it set. A return added further down
  // would have to lower it again.
  p.enterBusy = 1;
  if (!boxBlank(p)) {
    commitBox(p, false);
    p.clearInputBox(false);
  }
  // Saved here, before the cursor leaves the record, because the moves below are told not to save
  // (SaveFirst::No).
  saveREC(p);
  s.idAuto = 0;
  const int64_t count = s.recordCount();
  // The window follows the cursor in every phase, so the row written next
  // is the cursor's own. An empty file has only its new record 1.
  if (n == 5) moveToRecord(p, 1, RecordRule::Existing, SaveFirst::No);
  else if (n == 8) moveToRecord(p, count, RecordRule::Existing, SaveFirst::No);
  else moveToRecord(p, count + 1, RecordRule::WithNewRecord, SaveFirst::No);
  // Button 9 reaches this point only without a range, so the last branch is button 8's alone.
  // Modifier 2 is Ctrl, which makes the arrow a jump to the end instead of one step.
  if (phase == Phase::None) showCell(p);
  else if (phase == Phase::Marking) sheet.HkeyUP();
  else if (n == 5) handOver(sheet, p, true, kUp, kUp, 2);
  else handOver(sheet, p, true, kDown, kDown, 2);
  p.enterBusy = 0;
}

// ↑ and ↓.
void recordStep(frmSHEET& sheet, Program& p, int n) {
  if (cursorMoveRefused(p)) return;
  const Phase phase = phaseOf(p);
  p.enterBusy = 1;
  if (!boxBlank(p)) {
    commitBox(p, true);
    p.clearInputBox(false);
  }
  if (n == 6) prevREC(p, p.store.curItem);
  else nextREC(p, p.store.curItem);
  // Lowered before the range follows or the key is handed over, whereas recordEnd and itemEnd keep
  // it raised until after that.
  p.enterBusy = 0;
  if (phase == Phase::Marking) sheet.HkeyUP();
  else if (phase == Phase::Marked) handOver(sheet, p, true, n == 6 ? kUp : kDown, n == 6 ? kUp : kDown, 1);
}

// ← (item 0), ＜ (item 1) and ＞ (last item).
void itemEnd(frmSHEET& sheet, Program& p, int n) {
  if (refuseWhenBusy(p)) return;
  RecordStore& s = p.store;
  const Phase phase = phaseOf(p);
  p.enterBusy = 1;
  if (!boxBlank(p)) {
    commitBox(p, false);
    if (n == 15) saveREC(p);
  }
  // Item 0 directly: a step back from item 1 could leave the record where
  // entry items are chosen or item 1 does not exist.
  if (n == 11) s.curItem = 0;
  else if (n == 12) s.curItem = std::min(1, s.layout.itemCount);
  else s.curItem = s.layout.itemCount;
  // Item 0 and item 1 both hand over the same Ctrl+Left, so for a pending item move the two
  // buttons ask for the same end.
  if (phase == Phase::None) showCell(p);
  else if (phase == Phase::Marking) sheet.HkeyUP();
  else if (n == 15) handOver(sheet, p, false, kRight, kRight, 2);
  else handOver(sheet, p, false, kLeft, kLeft, 2);
  p.enterBusy = 0;
}

// ← (previous item) and → (next item).
void itemStep(frmSHEET& sheet, Program& p, int n) {
  if (refuseWhenBusy(p)) return;
  const Phase phase = phaseOf(p);
  p.enterBusy = 1;
  const int key = n == 13 ? kLeft : kRight;
  if (phase == Phase::Marked) handOver(sheet, p, false, key, key, 0);
  if (n == 13) prevItem(p);
  else nextItem(p);
  if (phase == Phase::Marking) sheet.HkeyUP();
  p.enterBusy = 0;
}

// A marked range is dealt with before the question is put: kJ with modifier 2 is the key for which
// stepTarget asks its own. Otherwise the user would have to answer twice.
void recordJumpButton(frmSHEET& sheet, Program& p) {
  const Phase phase = phaseOf(p);
  if (phase == Phase::Marked) {
    handOver(sheet, p, true, kDown, kJ, 2);
    return;
  }
  if (cursorMoveRefused(p)) return;
  const QString answer = p.inputTin(kRecordJumpQuestion, kRecordJumpTitle, QString());
  // With PointSet the jump went to a point instead of an ordinary cursor move, so the redraw and
  // the box reset below are skipped.
  if (jumpToRecord(p, answer) == JumpEnd::PointSet) return;
  if (phase == Phase::Marking) {
    sheet.HkeyUP();
    return;
  }
  p.dispREC(p.store.curItem);
  p.dispItemInfo(p.store.curREC, p.store.curItem, QString());
  boxReset(p);
}

// Same order as the record jump: a marked range gets Ctrl+H, whose question stepTarget asks. Here
// the cell is redrawn and the box reset in the marking phase too, before the range follows.
void itemJumpButton(frmSHEET& sheet, Program& p) {
  const Phase phase = phaseOf(p);
  if (phase == Phase::Marked) {
    handOver(sheet, p, false, kRight, kH, 2);
    return;
  }
  if (refuseWhenBusy(p)) return;
  jumpToItem(p, p.inputTin(kItemJumpQuestion, kItemJumpTitle, QString()));
  p.dispItemInfo(p.store.curREC, p.store.curItem, QString());
  p.dispREC(p.store.curItem);
  boxReset(p);
  if (phase == Phase::Marking) sheet.HkeyUP();
}

// Starts a range at the cursor. The refusals come before the save and before any range field
// changes, so a refused click leaves an existing range as it was.
void rangeStart(frmSHEET& sheet, Program& p, int n) {
  RecordStore& s = p.store;
  if (cursorMoveRefused(p)) return;
  const int64_t count = s.recordCount();
  // The cursor stands on the new record after the last one, which is outside the records a range
  // may cover.
  if (s.curREC > count) {
    beep();
    return;
  }
  if (p.dispMode == 1) {
    p.msgOK(QStringLiteral("個別記録表示中は範囲の指定は出来ません"), QStringLiteral("注意"));
    return;
  }
  saveREC(p);
  frmSHEET::Buttons b;
  b.rangeStarts = false;
  b.confirm = b.clear = true;
  // The mode fixes one axis and leaves the other to the cursor. Button 17 at record 7 of a file
  // with 12 items marks records 7 to 7 and items 0 to 12, so the item moves are switched off.
  // Button 18 spans records 1 to count and switches off the record moves. Button 19 starts from a
  // single cell and leaves both on.
  if (n == 17) {
    s.rangeMode = 2;
    s.rangeFirstREC = s.rangeLastREC = s.curREC;
    s.rangeFirstItem = 0;
    s.rangeLastItem = s.layout.itemCount;
    b.itemMoves = false;
  } else if (n == 18) {
    s.rangeMode = 3;
    s.rangeFirstREC = 1;
    s.rangeLastREC = count;
    s.rangeFirstItem = s.rangeLastItem = s.curItem;
    b.recordMoves = false;
  } else {
    s.rangeMode = 1;
    s.rangeFirstREC = s.rangeLastREC = s.curREC;
    s.rangeFirstItem = s.rangeLastItem = s.curItem;
  }
  askRange(p, s.rangeFirstREC, s.rangeLastREC, s.rangeFirstItem, s.rangeLastItem,
           QStringLiteral("どこまで？(ｶ-ｿﾙ移動+CR)"));
  sheet.setButtons(b);
}

// Also used when nothing is marked: the fields are simply zeroed again and the cell redrawn.
void rangeClear(frmSHEET& sheet, Program& p) {
  RecordStore& s = p.store;
  p.opMode.clear();
  p.views->hideRangeMarks();
  // A copy or move that waited for its point goes with the range.
  p.editing->closeMovePoint();
  enableMainWindow(p, true);
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  // Zeroed before either redraw below, so the view is drawn without a range and phaseOf answers
  // None.
  s.rangeMode = 0;
  if (frmHANI* h = existingWindow<frmHANI>(p); h && h->loaded()) {
    h->clear();  // its unload redraws the view
  } else {
    p.dispREC(s.curItem);
  }
  sheet.setButtons(frmSHEET::Buttons{});
  p.mainWindow->focusInputBox();
}

}  // namespace

// Keeps the flags and applies them by number: 5 to 10 move by record, 11 to 16 by item, 17 to 19
// start a range, 20 confirms and 21 clears. A new button has to fit these limits as well as the
// switch in sheetButtonClick.
void frmSHEET::setButtons(const Buttons& b) {
  buttons = b;
  for (int n = 5; n <= 21; ++n) {
    QPushButton* c = button(n);
    if (!c) continue;
    bool on = n <= 10 ? b.recordMoves : n <= 16 ? b.itemMoves : n <= 19 ? b.rangeStarts : n == 20 ? b.confirm : b.clear;
    c->setEnabled(on);
  }
}

void buildSheetButtons(frmSHEET& sheet, Program& p) {
  constexpr int kW = 300, kH = 255;
  int x = kW;  // after the row-number button
  for (const ButtonDef& d : kButtons) {
    auto* c = new QPushButton(QString::fromUtf8(d.caption), sheet.Picture5);
    c->setObjectName(QStringLiteral("Command%1").arg(d.n));
    c->setToolTip(QString::fromUtf8(d.tip));
    // Without a focus policy a click does not take the keyboard focus from the window being typed
    // in.
    c->setFocusPolicy(Qt::NoFocus);
    const int w = d.n == 9 ? 2 * kW : kW;
    c->setGeometry(twipsToPx(x), 0, twipsToPx(w), twipsToPx(kH));
    x += w;
    // The low byte is red, so 0xC0C0FF becomes rgb(255,192,192).
    if (d.colour)
      c->setStyleSheet(QStringLiteral("background: rgb(%1,%2,%3);")
                           .arg(d.colour & 0xFF)
                           .arg((d.colour >> 8) & 0xFF)
                           .arg((d.colour >> 16) & 0xFF));
    sheet.commands_[static_cast<size_t>(d.n)] = c;
    // Copied so that the handler holds its own number. The program is captured by reference and
    // must outlive the connection, which ends with the sheet.
    const int n = d.n;
    QObject::connect(c, &QPushButton::clicked, &sheet, [&sheet, &p, n] { sheetButtonClick(sheet, p, n); });
  }
  // The view buttons follow, where nothing covers them.
  x += 60;
  // Positions are in twips. Sixteen single buttons and one double take 5400 after the first 300,
  // so with the gap of 60 these start at 5760, 6720 and 7680.
  for (QPushButton* b : {sheet.Command1, sheet.Command2, sheet.Command3}) {
    b->setGeometry(twipsToPx(x), 0, twipsToPx(900), twipsToPx(kH));
    x += 960;
  }
  // At start every button may be used.
  frmSHEET::Buttons all;
  all.confirm = all.clear = true;
  sheet.setButtons(all);
}

void sheetButtonClick(frmSHEET& sheet, Program& p, int n) {
  switch (n) {
    case 5:
    case 8:
    case 9:
      recordEnd(sheet, p, n);
      break;
    case 6:
    case 7:
      recordStep(sheet, p, n);
      break;
    case 10:
      recordJumpButton(sheet, p);
      break;
    case 11:
    case 12:
    case 15:
      itemEnd(sheet, p, n);
      break;
    case 13:
    case 14:
      itemStep(sheet, p, n);
      break;
    case 16:
      itemJumpButton(sheet, p);
      break;
    case 17:
    case 18:
    case 19:
      rangeStart(sheet, p, n);
      break;
    case 21:
      rangeClear(sheet, p);
      break;
    default:
      break;  // 20: the confirm is the range window's
  }
}

}  // namespace vok
