#include "datatools/DataWindows.h"

#include "datatools/frmMSORT.h"
#include "platform/Beep.h"

namespace vok {

void showForm2(Program&) { beep(); }

void closeForm2(Program&) {}

void showForm7(Program&) { beep(); }

void showFrmBROCK(Program&) { beep(); }

void showFrmEOCR(Program&) { beep(); }

void showFrmSRCH(Program&) { beep(); }

void showFrmREPLACE(Program&) { beep(); }

void showFrmFRIWAKE(Program&) { beep(); }

void showFrmMSORT(Program& p) { frmMSORT::instance(p)->open(); }

}  // namespace vok
