/*
 * Ties the printing menu entries to their commands. Each one first asks refuseWhilePrinting, since
 * the event loop turns during a run and the menu could be used again.
 */
#include "printing/PrintMenus.h"

#include "printing/AddressLabels.h"
#include "printing/PrintingState.h"
#include "printing/RecordCard.h"
#include "printing/frmLAYOUT.h"
#include "printing/frmPRINT.h"
#include "speech/MenuSpeech.h"

namespace vok {

void ejectPaper(Program& p) {
  // Any answer but 1 leaves the document open.
  if (p.msgOKCAN(QStringLiteral("プリンタ用紙を排出します"), QStringLiteral("用紙の排出")) != 1) return;
  endPrintDoc(p);
}

void wirePrintMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuPRINT"), [&p] {
    if (refuseWhilePrinting(p)) return;
    frmPRINT::instance(p)->open();
  });
  m.setCommand(QStringLiteral("mnuKOJIN"), [&p] {
    if (refuseWhilePrinting(p)) return;
    // Must come after the check above, which would otherwise refuse this very run.
    PrintRunScope run(p);
    printCardFromMenu(p);
  });
  m.setCommand(QStringLiteral("mnuATENA"), [&p] {
    if (refuseWhilePrinting(p)) return;
    PrintRunScope run(p);
    printLabels(p);
  });
  m.setCommand(QStringLiteral("mnuLAY"), [&p] {
    if (refuseWhilePrinting(p)) return;
    removeMenuSpeech(p);
    frmLAYOUT::instance(p)->open();
  });
  m.setCommand(QStringLiteral("mnuenddoc"), [&p] {
    if (refuseWhilePrinting(p)) return;
    ejectPaper(p);
  });
}

}  // namespace vok
