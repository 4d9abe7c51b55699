/*
 * Passes one on/off state to the main window and to whichever of the three views existingWindow
 * finds; a view not found is skipped.
 */
#include "views/DocumentWindows.h"

#include "app/WindowOf.h"
#include "mainwindow/Redisplay.h"
#include "views/FrmGR.h"
#include "views/frmKOJIND.h"
#include "views/frmSHEET.h"

namespace vok {

void enableDocumentWindows(Program& p, bool on) {
  enableMainWindow(p, on);
  if (frmSHEET* w = existingWindow<frmSHEET>(p)) w->setEnabled(on);
  if (frmKOJIND* w = existingWindow<frmKOJIND>(p)) w->setEnabled(on);
  if (FrmGR* w = existingWindow<FrmGR>(p)) w->setEnabled(on);
}

}  // namespace vok
