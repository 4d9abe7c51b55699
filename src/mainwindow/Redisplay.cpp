#include "mainwindow/Redisplay.h"
#include "app/OpMode.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include "app/WindowOf.h"
#include "mainwindow/Form1.h"
#include "platform/Foreground.h"
#include "store/Cursor.h"
#include "views/ViewsPort.h"

namespace vok {

QWidget* mainWindow(Program& p) { return existingWindow<Form1>(p); }

void enableMainWindow(Program& p, bool enabled) {
  if (QWidget* m = mainWindow(p)) m->setEnabled(enabled);
}

void focusInputBox(Program& p) {
  Form1* f = existingWindow<Form1>(p);
  if (!f || !f->txtinputbox || !f->isVisible()) return;
  // The box's window must be the active one, or typed keys go elsewhere.
  if (!f->isActiveWindow()) bringForward(f);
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
  placeCursor(p, p.store.curREC, RecordRule::AtLeastFirst);
  p.views->drawView(p, item);
  // The card view leaves the main window's enabled state alone; the others
  // keep the focus where it is while a width change runs.
  if (p.dispMode == 1) return dispFocusStep(p, false);
  if (p.opMode == OpMode::chfln) return;
  dispFocusStep(p, true);
}

}  // namespace vok
