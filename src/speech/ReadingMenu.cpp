/*
 * Ties the reading menu's command names to the handlers that carry them out.
 */
#include "speech/ReadingMenu.h"

#include "speech/Talk.h"

namespace vok {

void wireReadingMenus(MenuCommands& m, Program& p) {
  // Each lambda holds p by reference, so p must outlive the commands stored in m.
  m.setCommand(QStringLiteral("mnuDTKN"), [&p] { mnuDTKN_Click(p); });
  m.setCommand(QStringLiteral("mnuDTKEX"), [&p] { mnuDTKEX_Click(p); });
  m.setCommand(QStringLiteral("mnuDTKOFF"), [&p] { mnuDTKOFF_Click(p); });
  m.setCommand(QStringLiteral("mnuJY"), [&p] { mnuJY_Click(p); });
  m.setCommand(QStringLiteral("mnuINH"), [&p] { mnuINH_Click(p); });
  m.setCommand(QStringLiteral("mnuAGENT"), [&p] { mnuAGENT_Click(p); });
}

}  // namespace vok
