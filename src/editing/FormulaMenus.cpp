/*
 * Binds mnuFOMULA to showFormulaWindow; p, captured by reference, must outlive that binding.
 */
#include "editing/FormulaMenus.h"

#include "editing/frmFOMULA.h"

namespace vok {

void wireFormulaMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuFOMULA"), [&p] { showFormulaWindow(p); });
}

}  // namespace vok
