#include "mainwindow/FileCommands.h"

#include <QWidget>

#include "mainwindow/Form1.h"
#include "store/Backup.h"
#include "store/Rewrite.h"

namespace vok {

void wireFileMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuEND"), [&p] {
    if (p.win.form1) p.win.form1->close();
  });
  m.setCommand(QStringLiteral("mnuBACK"), [&p] {
    if (!refuseWhenBusy(p)) makeBackup(p);
  });
  m.setCommand(QStringLiteral("mnuDiscard"), [&p] {
    if (!refuseWhenBusy(p)) discardEdit(p);
  });
}

}  // namespace vok
