/*
 * Puts thin commands over the shared cell steps: the current cell's trimmed text goes to the input
 * box, the cut buffer or the clipboard, and wireCellMenus binds the commands to menu names. The
 * handlers hold p by reference, so the Program must outlive the menu table.
 */
#include "mainwindow/CellCommands.h"

#include "mainwindow/EditSteps.h"
#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/Rewrite.h"

namespace vok {

void cellToInputBox(Program& p) { offerInBox(p, currentCellText(p)); }

void cutCellToBuffer(Program& p) { cutCell(p, QString()); }

void toNextRecordStart(Program& p) {
  if (refuseWhenBusy(p)) return;
  // Items count from 1, and 0 stands for a layout without items: 5 items give 1, none give 0.
  p.store.curItem = p.store.layout.itemCount != 0 ? 1 : 0;
  nextREC(p, p.store.curItem);
}

void copyCellToClipboard(Program& p, const QString& confirmation) {
  copyToClipboard(p, currentCellText(p), confirmation);
}

void clearClipboard(Program& p) {
  clipClear();
  // The text kept as the user's own goes with it.
  p.userClip.clear();
}

void wireCellMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuCTRLU"), [&p] { cellToInputBox(p); });
  m.setCommand(QStringLiteral("mnuCTRLD"), [&p] { cutCellToBuffer(p); });
  m.setCommand(QStringLiteral("mnuCTRLP"), [&p] { toNextRecordStart(p); });
  m.setCommand(QStringLiteral("mnuCopyCell"), [&p] {
    copyCellToClipboard(p, QStringLiteral("クリップボードに") + QStringLiteral("現在セルデータがコピーされました "));
  });
  m.setCommand(QStringLiteral("mnuCclear"), [&p] {
    clearClipboard(p);
    talkActive(p, QStringLiteral("クリップボードがクリアされました"));
  });
}

}  // namespace vok
