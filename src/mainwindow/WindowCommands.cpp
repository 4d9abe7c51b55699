#include "mainwindow/WindowCommands.h"

#include "platform/Beep.h"
#include "speech/MenuSpeech.h"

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
  m.setCommand(QStringLiteral("mnuLAY"), [] {
    // The layout printing window carries menu speech of its own.
    removeMenuSpeech();
    beep();  // that window is not there yet
  });
}

}  // namespace vok
