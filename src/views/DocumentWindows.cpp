#include "views/DocumentWindows.h"

#include "mainwindow/Redisplay.h"
#include "views/FrmGR.h"
#include "views/frmKOJIND.h"
#include "views/frmSHEET.h"

namespace vok {

void enableDocumentWindows(Program& p, bool on) {
  enableMainWindow(p, on);
  if (p.win.sheet) p.win.sheet->setEnabled(on);
  if (p.win.card) p.win.card->setEnabled(on);
  if (p.win.grid) p.win.grid->setEnabled(on);
}

}  // namespace vok
