/*
 * Carries out the grid's popup commands on the record store, the cursor and the pending operation,
 * then has the views redrawn. The commands that move the cursor or change the file here ask a
 * refusal check before they touch either. A move writes the current record first and then passes
 * SaveFirst::No, so that order must stay. Erasing a block and deleting a range drop the range and
 * its marks before the table is rebuilt, because the old bounds need not fit the new contents.
 */
#include "views/GridPopup.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "editing/Paste.h"
#include "mainwindow/EditSteps.h"
#include "mainwindow/EntrySettings.h"
#include "mainwindow/JumpCommands.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/RangeMarks.h"
#include "mainwindow/RangeOps.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/RangeErase.h"
#include "store/RecordOps.h"
#include "store/Restructure.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"
#include "views/ViewsPort.h"
#include "views/frmHANI.h"

namespace vok {
namespace {

// Enabled with no range, with a block, with records or items.
struct Enabling {
  bool none, block, whole;
};

const QHash<QString, Enabling>& enablingTable() {
  // Built once, on the first call, and shared afterwards. A name in none of the lists makes
  // gridEntryEnabled return nullopt, so a new menu entry has to be added to one of them.
  static const QHash<QString, Enabling> t = [] {
    QHash<QString, Enabling> h;
    for (const char* e : {"dmD", "mnuX", "mnuSD", "mnuCd", "mnuHABA", "mnuCCC", "mnuUWA", "mnuIN"})
      h.insert(QString::fromLatin1(e), {true, false, false});
    for (const char* e : {"mnuLL", "mnuS", "mnuTATE", "mnuYOKO"}) h.insert(QString::fromLatin1(e), {true, true, false});
    for (const char* e : {"mnucl", "mnuEx", "mnuHARI", "mnuINSHARI"})
      h.insert(QString::fromLatin1(e), {false, true, false});
    for (const char* e : {"mnuDel", "mnuM"}) h.insert(QString::fromLatin1(e), {false, false, true});
    for (const char* e : {"mnuclipDISP", "mnuJ", "mnuKJ", "jTOP", "mnuL", "DMU", "mnuY"})
      h.insert(QString::fromLatin1(e), {true, true, true});
    return h;
  }();
  return t;
}

// The grid refresh that ends the entries which change the file.
void gridRefresh(Program& p) {
  p.views->gridLayout();
  boxReset(p);
}

// Leaves opMode alone; a caller that has set an operation must clear it itself, as gridDeleteRange
// does.
void clearRangeAndMarks(Program& p) {
  RecordStore& s = p.store;
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  p.views->hideRangeMarks();
}

void toRecordKeepingItem(Program& p, int64_t rec, bool firstCell) {
  if (cursorMoveRefused(p)) return;
  RecordStore& s = p.store;
  // The box is committed before the record is saved, and both come before the move, while curREC
  // and curItem still name the cell being left.
  commitBox(p, false);
  saveREC(p);
  s.idAuto = 0;
  // Item 1, or item 0 in a file whose itemCount is 0.
  if (firstCell) s.curItem = std::min(1, s.layout.itemCount);
  moveToRecord(p, rec, RecordRule::WithNewRecord, SaveFirst::No);
  p.dispREC(s.curItem);
  p.dispItemInfo(s.curREC, s.curItem, QString());
  p.mainWindow->focusInputBox();
}

}  // namespace

std::optional<bool> gridEntryEnabled(const QString& entry, int rangeMode) {
  const auto it = enablingTable().constFind(entry);
  if (it == enablingTable().constEnd()) return std::nullopt;
  switch (rangeMode) {
    case 0:
      return it->none;
    case 1:
      return it->block;
    // Records (2) and items (3) share one flag, so an entry cannot be enabled for one and disabled
    // for the other.
    case 2:
    case 3:
      return it->whole;
    default:
      return std::nullopt;
  }
}

void gridEditCell(Program& p, int64_t rec, int item) {
  if (cursorMoveRefused(p)) return;
  RecordStore& s = p.store;
  // The cell edited is the one the cursor stands on: the text typed over
  // the offered one is stored into this very cell.
  saveREC(p);
  moveToRecord(p, rec, RecordRule::WithNewRecord, SaveFirst::No);
  s.curItem = std::clamp(item, 0, s.layout.itemCount);
  p.dispREC(s.curItem);
  p.dispItemInfo(s.curREC, s.curItem, QString());
  // Comes after the move, since currentCellText has to read the new cell and not the one just
  // left.
  offerInBox(p, currentCellText(p));
}

void gridCutCell(Program& p) { cutCell(p, inputBoxText(p)); }

void gridCardView(Program& p) {
  RecordStore& s = p.store;
  // Only a marked range gives this command something to do; without one it beeps. The frmHANI
  // window is looked up and not created, and is cleared only if it exists and is loaded.
  if (s.rangeMode != 0) {
    p.opMode.clear();
    if (frmHANI* h = existingWindow<frmHANI>(p); h && h->loaded()) h->clear();
    s.rangeMode = 0;
    s.rangeFirstREC = s.rangeLastREC = 0;
    s.rangeFirstItem = s.rangeLastItem = 0;
    p.dispREC(s.curItem);
    p.mainWindow->focusInputBox();
    return;
  }
  beep();
}

void gridItemWidth(Program& p) {
  if (fileChangeRefused(p)) return;
  saveREC(p);
  // The mode is still chfln when this function returns, since nothing here resets it after the
  // width window is requested.
  p.opMode = OpMode::chfln;
  WidthWindowRequest r;
  r.item = p.store.curItem;
  p.design->showWidthWindow(r);
}

void gridPaste(Program& p, bool insert) {
  if (fileChangeRefused(p)) return;
  if (insert) pasteIns(p);
  else pasteOver(p);
  p.views->gridLayout();
}

void gridEraseBlock(Program& p) {
  if (fileChangeRefused(p)) return;
  // The lines below run whatever the question's outcome, so a declined erase also drops the range
  // and redraws the grid.
  askAndEraseBlock(p);
  clearRangeAndMarks(p);
  cellRedisplay(p);
  gridRefresh(p);
}

void gridDeleteRange(Program& p) {
  RecordStore& s = p.store;
  if (s.rangeMode != 2 && s.rangeMode != 3) {
    beep();
    return;
  }
  if (fileChangeRefused(p)) return;
  const bool records = s.rangeMode == 2;
  // Copies of the bounds, taken now because the deletion clears the range while the cursor still
  // has to be placed by them. They are record numbers in mode 2 and item numbers in mode 3.
  const long long first = records ? s.rangeFirstREC : s.rangeFirstItem;
  const long long last = records ? s.rangeLastREC : s.rangeLastItem;
  const QString text =
      numText(first) + QStringLiteral("～") + numText(last) + (records ? QStringLiteral("行") : QStringLiteral("項目")) +
      QStringLiteral("を削除し、以後のﾃﾞｰﾀを前に詰めます。") +
      (records ? QStringLiteral("削除部はクリップファイルになります｡なお記録数の多い場合は時間がかかります。")
               : QStringLiteral("削除部は復活できません｡なお記録数の多い場合は時間がかかります。"));
  // Any answer but 1 leaves the data, the range and its marks as they were.
  if (p.msgOKCAN(text, records ? QStringLiteral("行の削除") : QStringLiteral("項目の削除")) != 1) return;
  if (records) {
    p.opMode = OpMode::killrecord;
    int64_t a = s.rangeFirstREC, b = s.rangeLastREC;
    killRECs(p, a, b);
    // On the first record of the deleted ones, or the last that is left
    // (the deletion has cleared the range: its bounds as they were asked).
    placeCursor(p, std::min<int64_t>(first, last), RecordRule::Existing);
    s.idAuto = 0;
  } else {
    p.opMode = OpMode::killitem;
    int a = s.rangeFirstItem, b = s.rangeLastItem;
    killItems(p, a, b);
    // Removing items can leave curItem past the end: with the cursor on item 9 and 6 items left,
    // it moves to item 6.
    s.curItem = std::min(s.curItem, s.layout.itemCount);
  }
  // Records or items have shifted, so the window is loaded again before anything is redrawn from
  // it.
  loadWIN(p, s.curREC);
  p.opMode.clear();
  clearRangeAndMarks(p);
  cellRedisplay(p);
  gridRefresh(p);
}

void gridRecordJump(Program& p) { recordJump(p); }
void gridItemJump(Program& p) { itemJump(p); }

void gridFirstRecord(Program& p) { toRecordKeepingItem(p, 1, true); }
// On an empty file record 1 is asked for, not record 0.
void gridLastRecord(Program& p) { toRecordKeepingItem(p, std::max<int64_t>(p.store.recordCount(), 1), false); }

void gridItemList(Program& p) {
  // The list is not modal, so one from an earlier call may still be open; it is closed before the
  // new request is made.
  p.design->closeItemList();
  ItemListRequest r;
  r.callerCode = 84;
  r.modal = false;
  p.design->showItemList(r);
}

void gridAlwaysShown(Program& p) {
  if (refuseWhenBusy(p)) return;
  // The command is a toggle, with -1 meaning that no item is shown. Item 0 is a valid choice, so a
  // test for zero would not do here.
  if (p.spItem != -1) {
    closeAlwaysShownItem(p);
    return;
  }
  const QString message = QStringLiteral("指定項目ﾃﾞｰﾀを｡常時表示します｡ﾃﾞｰﾀ入力時参照のために使って下さい｡") +
                          QStringLiteral("この機能は｢項目番号｣ﾗﾍﾞﾙをWｸﾘｯｸしても実行できます｡") + u'\r' +
                          QStringLiteral("項目番号を入力してください。なお、常時表示項目ﾃﾞｰﾀは､ｱﾙﾄﾌﾟﾗｽ　G　ｷｰ操作で読み上げられます。");
  for (;;) {
    const QString answer =
        p.inputTin(message, QStringLiteral("常時ﾃﾞｰﾀ表示項目の設定"), QString::number(p.store.curItem));
    // An empty answer is the only way out without choosing an item; a number out of range beeps
    // and asks again.
    if (answer.isEmpty()) return;
    const double v = Val(answer);  // no number: item 0
    if (v >= 0 && v <= p.store.layout.itemCount) {
      // Rounding after the check cannot leave the range, because both limits are whole numbers.
      // Halves go to the even neighbour in the default rounding mode: 2.5 opens item 2 and 3.5
      // opens item 4.
      openAlwaysShownItem(p, static_cast<int>(std::nearbyint(v)));
      return;
    }
    beep();
  }
}

void gridTotals(Program&, bool) { beep(); }

}  // namespace vok
