#include "datatools/DataWindows.h"

#include "app/OpMode.h"
#include "datatools/frmREPLACE.h"
#include "datatools/frmSRCH.h"
#include "platform/Beep.h"

namespace vok {

void showForm2(Program&) { beep(); }

void closeForm2(Program&) {}

void showForm7(Program&) { beep(); }

void showFrmBROCK(Program&) { beep(); }

void showFrmEOCR(Program&) { beep(); }

void showFrmSRCH(Program& p) {
  if (p.opMode.contains(OpMode::MLINE)) frmSRCH::instance(p)->openParameters();
  else mnuSEARCH_Click(p);
}

void showFrmREPLACE(Program& p) { mnuREPLACE_Click(p); }

void showFrmFRIWAKE(Program&) { beep(); }

void showFrmMSORT(Program&) { beep(); }

}  // namespace vok
