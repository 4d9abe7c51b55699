#include "mainwindow/Redisplay.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include "views/frmSHEET.h"

#if __has_include("mainwindow/Form1.h")
#include "mainwindow/Form1.h"
#define VOK_HAVE_FORM1 1
#endif

namespace vok {

QWidget* mainWindow(Program& p) {
#ifdef VOK_HAVE_FORM1
  return p.win.form1;
#else
  return nullptr;
#endif
}

void focusInputBox(Program& p) {
#ifdef VOK_HAVE_FORM1
  Form1* f = p.win.form1;
  if (!f || !f->txtinputbox || !f->isVisible()) return;
  // The box's window must be the active one, or typed keys go elsewhere.
  if (!f->isActiveWindow()) f->activateWindow();
  f->txtinputbox->setFocus(Qt::OtherFocusReason);
#else
  (void)p;
#endif
}

void dispFocusStep(Program& p, bool enableMain) {
  static const char* const keepers[] = {"move", "moveitem", "moverecord", "copy", "srch", "narabekaef", "HTYU"};
  for (const char* k : keepers)
    if (p.opMode == QLatin1String(k)) return;
  if (enableMain)
    if (QWidget* m = mainWindow(p)) m->setEnabled(true);
  focusInputBox(p);
}

void dispREC(Program& p, int item) {
  RecordStore& s = p.store;
  if (p.dispMode == 0) {
    if (s.curREC == 0) s.curREC = 1;
    frmSHEET* sheet = frmSHEET::instance(p);
    sheet->drawSheet(item);
    if (p.opMode == QLatin1String("chfln")) return;
    dispFocusStep(p, true);
  } else if (p.dispMode == 1) {
    // The card view draws itself here once it exists.
    if (s.curREC == 0) s.curREC = 1;
    dispFocusStep(p, false);
  } else {
    // The grid view draws itself here once it exists.
    if (p.opMode == QLatin1String("chfln")) return;
    dispFocusStep(p, true);
  }
}

void installRedisplay(Program& p) {
  p.ui.dispREC = [&p](int item) { dispREC(p, item); };
}

}  // namespace vok
