#include "mainwindow/Redisplay.h"
#include "app/OpMode.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include "mainwindow/Form1.h"
#include "views/FrmGR.h"
#include "views/frmKOJIND.h"
#include "views/frmSHEET.h"

namespace vok {

QWidget* mainWindow(Program& p) { return p.win.form1; }

void enableMainWindow(Program& p, bool enabled) {
  if (QWidget* m = mainWindow(p)) m->setEnabled(enabled);
}

void focusInputBox(Program& p) {
  Form1* f = p.win.form1;
  if (!f || !f->txtinputbox || !f->isVisible()) return;
  // The box's window must be the active one, or typed keys go elsewhere.
  if (!f->isActiveWindow()) f->activateWindow();
  f->txtinputbox->setFocus(Qt::OtherFocusReason);
}

void dispFocusStep(Program& p, bool enableMain) {
  for (const QString* k : {&OpMode::move, &OpMode::moveitem, &OpMode::moverecord, &OpMode::copy, &OpMode::srch,
                           &OpMode::narabekaef, &OpMode::HTYU})
    if (p.opMode == *k) return;
  if (enableMain)
    if (QWidget* m = mainWindow(p)) m->setEnabled(true);
  focusInputBox(p);
}

void dispREC(Program& p, int item) {
  RecordStore& s = p.store;
  if (p.dispMode == 0) {
    if (s.curREC == 0) s.curREC = 1;
    frmSHEET* sheet = frmSHEET::instance(p);
    // A sheet the user closed comes back: it is the view of the file.
    if (sheet->wasShown() && !sheet->isVisible()) {
      sheet->placeUnder(mainWindow(p));
      sheet->show();
    }
    sheet->drawSheet(item);
    if (p.opMode == OpMode::chfln) return;
    dispFocusStep(p, true);
  } else if (p.dispMode == 1) {
    if (s.curREC == 0) s.curREC = 1;
    frmKOJIND::instance(p)->drawCard();
    dispFocusStep(p, false);
  } else {
    if (s.curREC == 0) s.curREC = 1;
    FrmGR::instance(p)->dispGrid();
    if (p.opMode == OpMode::chfln) return;
    dispFocusStep(p, true);
  }
}

}  // namespace vok
