/*
 * Binds the mnuEOCR command to the character conversion window, which opens only when
 * refuseWhenBusy lets it.
 */
#include "datatools/ConversionMenus.h"

#include "datatools/DataWindows.h"
#include "store/Rewrite.h"

namespace vok {

void mnuEOCR_Click(Program& p) {
  if (refuseWhenBusy(p)) return;
  showFrmEOCR(p);
}

void wireConversionMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuEOCR"), [&p] { mnuEOCR_Click(p); });
}

}  // namespace vok
