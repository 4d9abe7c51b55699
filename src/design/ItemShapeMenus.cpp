/*
 * Connects two menu entries to their windows; p is held by reference and must outlive the
 * commands.
 */
#include "design/ItemShapeMenus.h"

#include "design/frmSPLIT.h"
#include "design/frmTIE.h"

namespace vok {

void wireItemShapeMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuTIE"), [&p] { openJoinWindow(p); });
  m.setCommand(QStringLiteral("mnuSPLIT"), [&p] { openSplitWindow(p); });
}

}  // namespace vok
