#include "postal/PostalMenus.h"

#include "postal/frmTEL.h"

namespace vok {

void wirePostalMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuTEL"), [&p] { frmTEL::instance(p)->open(); });
}

}  // namespace vok
