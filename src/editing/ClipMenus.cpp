/*
 * Binds each clip-file and clipboard menu entry to its function; the commands hold p by reference,
 * so it has to outlive them.
 */
#include "editing/ClipMenus.h"

#include "editing/ClipFile.h"
#include "editing/ClipText.h"
#include "editing/ClipboardCopies.h"
#include "editing/Paste.h"
#include "editing/frmDISPclip.h"
#include "mainwindow/EditSteps.h"
#include "views/ViewsPort.h"

namespace vok {

void wireClipMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuClip"), [&p] { makeClipFile(p); });
  // A read-only file is refused before the paste asks anything; the grid
  // view is laid out anew after them.
  m.setCommand(QStringLiteral("mnuPAST"), [&p] {
    if (fileChangeRefused(p)) return;
    pasteOver(p);
    // The paste's outcome is not looked at here, so the layout is renewed even after a paste that
    // changed nothing.
    p.views->gridLayout();
  });
  m.setCommand(QStringLiteral("mnuIPASTE"), [&p] {
    if (fileChangeRefused(p)) return;
    pasteIns(p);
    p.views->gridLayout();
  });
  m.setCommand(QStringLiteral("mnuDEPAST"), [&p] {
    undoPaste(p);
    p.views->gridLayout();
  });
  m.setCommand(QStringLiteral("mnuCd"), [&p] { showClipFile(p); });
  m.setCommand(QStringLiteral("mnuCC"), [&p] { clipFileToText(p); });
  // From here on the source is the open data file, not the clip file. The two column copies keep
  // to a record range marked in mode 2, while mnuAPP1Item goes over all records.
  m.setCommand(QStringLiteral("mnu1Line"), [&p] { copyRangeClip(p); });
  m.setCommand(QStringLiteral("mnu1LineC"), [&p] { copyRowComma(p); });
  m.setCommand(QStringLiteral("mnuApend"), [&p] { appendRangeClip(p); });
  m.setCommand(QStringLiteral("mnu1GyouC"), [&p] { copyColComma(p); });
  m.setCommand(QStringLiteral("mnuC1gyouCR"), [&p] { copyColCR(p); });
  m.setCommand(QStringLiteral("mnuAPP1Item"), [&p] { appendColClip(p); });
}

}  // namespace vok
