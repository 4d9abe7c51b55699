/*
 * Ties the three reference menu entries to the MDIForm1 window and keeps the shown state in step
 * with the menu's check mark.
 */
#include "editing/RefMenus.h"

#include <QAction>

#include "editing/MDIForm1.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void mnuREF_Click(Program& p, bool checked) {
  setReferenceShown(p, checked);
  if (checked) {
    // Showing goes through instance(); hiding uses current(), whose null result means there is
    // nothing to hide.
    MDIForm1* w = MDIForm1::instance(p);
    w->show();
    w->raise();
  } else if (MDIForm1* w = MDIForm1::current(p)) {
    // Hidden, every file and window stays as it is.
    w->hide();
  }
}

void mnuREFadd_Click(Program& p) { MDIForm1::instance(p)->addReference(true); }

void mnuREFCLR_Click(Program& p) { MDIForm1::unloadAll(p); }

void wireReferenceMenus(MenuCommands& m, Program& p) {
  QAction* shown = m.menuAction(QStringLiteral("mnuREF"));
  setReferenceShownAction(p, shown);
  // The command keeps a reference to p, which must outlive it. Without a menu action it acts as
  // checked.
  m.setCommand(QStringLiteral("mnuREF"), [&p, shown] { mnuREF_Click(p, shown ? shown->isChecked() : true); });
  m.setCommand(QStringLiteral("mnuREFadd"), [&p] { mnuREFadd_Click(p); });
  m.setCommand(QStringLiteral("mnuREFCLR"), [&p] { mnuREFCLR_Click(p); });
}

}  // namespace vok
