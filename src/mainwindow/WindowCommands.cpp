#include "design/DesignPort.h"
#include "mainwindow/WindowCommands.h"


namespace vok {

void showItemNames(Program& p) {
  // Opened afresh, whatever it was left showing.
  p.design->closeItemList();
  ItemListRequest r;
  r.callerCode = 0;
  r.applyEnabled = true;
  r.modal = false;
  p.design->showItemList(r);
}

void wireWindowMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuItemList"), [&p] { showItemNames(p); });
}

}  // namespace vok
