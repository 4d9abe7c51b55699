/*
 * Gives the editing commands one set of refusals and one path for typed text: read from Form1's
 * box, put into the current cell by setItemFromEdit and, where asked, saved. Cell and redraw steps
 * work on the cursor kept in the store.
 */
#include "mainwindow/EditSteps.h"

#include "app/WindowOf.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/Status.h"
#include "platform/Beep.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

QString inputBoxText(Program& p) {
  const Form1* f = existingWindow<Form1>(p);
  return f ? f->txtinputbox->text() : QString();
}

void offerInBox(Program& p, const QString& text) {
  p.mainWindow->showBoxText(text);
  if (Form1* f = existingWindow<Form1>(p)) {
    f->txtinputbox->selectAll();
    focusInputBox(p);
  }
}

// checkWritable runs only when the whole-file test has passed, so one refusal is not announced for
// both reasons.
bool fileChangeRefused(Program& p) { return !mayStartWholeFileOp(p) || !checkWritable(p); }

bool cursorMoveRefused(Program& p) {
  if (!p.busy && !p.store.widthChangePending) return false;
  beep();
  return true;
}

void commitBox(Program& p, bool write) {
  const QString text = inputBoxText(p);
  // A blank box counts as nothing typed: the cell keeps its text, and saveREC is skipped even when
  // write is true.
  if (trimHalfBlanks(text).isEmpty()) return;
  setItemFromEdit(p, text);
  if (write) saveREC(p);
}

void cellRedisplay(Program& p) {
  p.dispItemInfo(p.store.curREC, p.store.curItem, QString());
  p.dispREC(p.store.curItem);
}

void boxReset(Program& p) { p.clearInputBox(true); }

QString currentCellText(Program& p) { return trimHalfBlanks(getItemC(p, p.store.curItem)); }

void cutCell(Program& p, const QString& boxText) {
  if (cursorMoveRefused(p)) return;
  // Must come before the next step, which overwrites the cell.
  p.cellBuf = currentCellText(p);
  setItemFromEdit(p, boxText);
  nextItem(p);
}

}  // namespace vok
