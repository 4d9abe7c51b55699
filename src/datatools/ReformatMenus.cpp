#include "datatools/ReformatMenus.h"

#include "datatools/frmFMT.h"
#include "store/Rewrite.h"

namespace vok {

void mnuF_Click(Program& p) {
  if (refuseWhenBusy(p)) return;
  if (p.store.rangeMode == 0) {
    p.msgOK(QStringLiteral("範囲指定の上このメニュ－を選択して下さい。"), QStringLiteral("範囲の指定"));
    return;
  }
  // The cells are rewritten in place: the file itself must be writable.
  if (!checkWritable(p, false)) return;
  frmFMT::instance(p)->open();
}

void wireReformatMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuF"), [&p] { mnuF_Click(p); });
}

}  // namespace vok
