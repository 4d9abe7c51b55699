#include "mainwindow/EntrySettings.h"

#include "store/Cursor.h"
#include "store/Rewrite.h"

namespace vok {

void wireEntrySettingsMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuIDAUTO"), [&p] {
    if (!refuseWhenBusy(p)) setAutoID(p);
  });
  m.setCommand(QStringLiteral("mnuLimit"), [&p] { setInputLimit(p); });
  m.setCommand(QStringLiteral("mnuWHOLE"), [&p] {
    p.store.allItemEntry = 1;
    p.mainWindow->entrySettingChanged(EntrySetting::EntryItems);
  });
}

}  // namespace vok
