/*
 * Fills the sheet's popup menu and holds the commands that need more than one call. Each entry is
 * an action tied to a small function that runs when it is chosen, mostly forwarding to the
 * clipboard, editing, design or postal code. The item commands here first ask whether the file may
 * be changed. Insert and delete then describe the current item as a range of one, because the
 * routines they use work on marked items.
 */
#include "views/SheetPopup.h"

#include <QAction>
#include <QMenu>
#include <functional>

#include "app/OpMode.h"
#include "design/DesignPort.h"
#include "editing/ClipboardCopies.h"
#include "mainwindow/CellCommands.h"
#include "mainwindow/EditMenus.h"
#include "mainwindow/EditSteps.h"
#include "mainwindow/RangeMarks.h"
#include "platform/Beep.h"
#include "postal/PostalPort.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "store/Restructure.h"
#include "stats/StatsPort.h"
#include "store/Rewrite.h"
#include "store/Widths.h"
#include "views/frmSHEET.h"

namespace vok {
namespace {

// Overwrites the mode and item bounds of a range already marked; the record bounds stay as they
// were. At item 4 the result is mode 3 with items 4 to 4.
void markCurrentItem(Program& p) {
  RecordStore& s = p.store;
  s.rangeMode = 3;
  s.rangeFirstItem = s.rangeLastItem = s.curItem;
}

}  // namespace

void insertItemAtCursor(Program& p) {
  if (fileChangeRefused(p)) return;
  RecordStore& s = p.store;
  markCurrentItem(p);
  if (p.msgOKCAN(insertItemsQuestion(s.curItem, 1), QStringLiteral("項目の挿入")) == 1) {
    int first = s.rangeFirstItem, last = s.rangeLastItem;
    insItems(p, first, last);
  }
  // Reached after a cancel too, since the mark was set before the question. Returning early would
  // leave a one-item range behind.
  p.opMode.clear();
  rangeReset(p);
  cellRedisplay(p);
  boxReset(p);
}

void deleteItemAtCursor(Program& p) {
  if (fileChangeRefused(p)) return;
  markCurrentItem(p);
  deleteMarkedItems(p);
}

void changeItemWidth(Program& p) {
  if (fileChangeRefused(p)) return;
  // Any edit of the current record is stored before the window opens. The width itself is not
  // changed here; the request only names the item.
  saveREC(p);
  p.opMode = OpMode::chfln;
  WidthWindowRequest r;
  r.item = p.store.curItem;
  p.design->showWidthWindow(r);
}

void fitItemWidths(Program& p) {
  // Works on the marked items when whole items are marked (mode 3), otherwise on the cursor's
  // item. Modes 1 and 2 are bound to records and are refused with a beep. With items 2 to 5
  // marked, those four are fitted wherever the cursor is.
  RecordStore& s = p.store;
  if (s.rangeMode == 1 || s.rangeMode == 2) {
    beep();
    return;
  }
  if (fileChangeRefused(p)) return;
  int first = s.curItem, last = s.curItem;
  if (s.rangeMode == 3) {
    first = s.rangeFirstItem;
    last = s.rangeLastItem;
  }
  saveREC(p);
  autoWidth(p, first, last, 4);
  p.refreshALL(0);
}

void buildSheetPopup(frmSHEET& sheet, Program& p) {
  QMenu* m = sheet.mnuPOP;
  // Returns the action so that a caller can still adjust it, as the hidden entries below do. The
  // menu is the context of the connection, so the command goes when the menu goes. The commands
  // hold references, so the program and the sheet must outlive it.
  const auto add = [m](const char* name, const char* caption, std::function<void()> command,
                       const char* shortcut = nullptr) {
    QAction* a = m->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    QObject::connect(a, &QAction::triggered, m, std::move(command));
    return a;
  };
  add("mnuc", "ｾﾙﾃﾞｰﾀｺﾋﾟｰ(入力ﾎﾞｯｸｽﾍ)", [&p] { cellToInputBox(p); });
  m->addSeparator();
  add("mnuDCC", "ｾﾙﾃﾞｰﾀｺﾋﾟｰ(ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾍ)", [&p] { copyCellToClipboard(p, QString()); });
  add("mnu1Line", "1行ﾃﾞｰﾀｺﾋﾟｰ（ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ)", [&p] { copyRangeClip(p); });
  add("mnu1LineC", "1行ﾃﾞｰﾀｺﾋﾟｰ（ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾍ、ｺﾝﾏで区切り)", [&p] { copyRowComma(p); });
  add("mnuApLine", "1行データ追加コピー(ｸﾘｯﾌﾟボードへ)", [&p] { appendRangeClip(p); }, "Shift+Ctrl+F11");
  m->addSeparator();
  add("mnucl", "クリップボードクリア", [&p, &sheet] {
    clearClipboard(p);
    talkS(p, &sheet, QStringLiteral("クリップボードがクリアされました"));
  });
  add("mnuclD", "クリップﾎﾞｰﾄﾞ表示", [&p] { p.stats->showClipboard(); });
  m->addSeparator();
  add("mnuCopyItem", "1項目ﾃﾞｰﾀｺﾋﾟｰ（ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾝﾏ区切りで）", [&p] { copyColComma(p); });
  add("mnuCopiItemCR", "1項目ﾃﾞｰﾀｺﾋﾟｰ（ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ改行ｺｰﾄﾞ区切りで）", [&p] { copyColCR(p); });
  add("mnuApItem", "1列(項目)ﾃﾞｰﾀ追加コピー(ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾍ改行区切りで)", [&p] { appendColClip(p); }, "Shift+Ctrl+F12");
  m->addSeparator();
  add("mnuEX", "ﾃﾞｰﾀ消去", [&p] { cutCell(p, inputBoxText(p)); });
  m->addSeparator();
  add("mnuGI", "行挿入", [&p] { insertOneRecord(p); });
  add("mnuKSN", "項目挿入", [&p] { insertItemAtCursor(p); });
  m->addSeparator();
  add("mnuGS", "行削除", [&p] { deleteCurrentRecord(p); });
  add("mnuKSK", "項目削除", [&p] { deleteItemAtCursor(p); });
  m->addSeparator();
  // These two entries exist but are hidden and do nothing. Their separator is hidden too, so that
  // two lines do not meet.
  add("mnu1G", "1行範囲指定", [] {})->setVisible(false);
  add("mnu1K", "1項目範囲指定", [] {})->setVisible(false);
  m->addSeparator()->setVisible(false);
  add("mnuCH", "項目幅変更", [&p] { changeItemWidth(p); });
  add("mnuAuto", "項目幅自動調整", [&p] { fitItemWidths(p); });
  m->addSeparator();
  add("mnuSPLIT", "項目分割", [&p] { p.design->showSplitWindow(); });
  m->addSeparator();
  add("mnuzip", "郵便番号より住所に書き換え", [&p] { p.postal->showZIPtoAD(true); });
  m->addSeparator();
  add("mnuE", "Exit", [] {});
}

}  // namespace vok
