/*
 * Wires the entry settings to their menu names and carries them out. The always-shown item hangs
 * on p.spItem, where -1 means none; switchAlwaysShownItem reads it to choose between closing and
 * asking for a number. Date and time go in through the input box and so take the same route as
 * typed text, while the choice of entry items and the widths are left to the design windows.
 */
#include "mainwindow/EntrySettings.h"

#include <cmath>

#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"
#include "views/ViewsPort.h"

namespace vok {

namespace {

// Text typed for the user: the box's change handling commits it when it
// fills the item, as for typing.
void typeIntoInputBox(Program& p, const QString& text) {
  // Without a main window the text is dropped.
  if (Form1* f = existingWindow<Form1>(p)) f->txtinputbox->setText(text);
}

}  // namespace

void wireEntrySettingsMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuIDAUTO"), [&p] {
    if (!refuseWhenBusy(p)) setAutoID(p);
  });
  m.setCommand(QStringLiteral("mnuLimit"), [&p] { setInputLimit(p); });
  m.setCommand(QStringLiteral("mnuItem"), [&p] { chooseEntryItems(p); });
  // Lifts the restriction that chooseEntryItems sets with 0. The value is stored before the main
  // window is told of the change.
  m.setCommand(QStringLiteral("mnuWHOLE"), [&p] {
    p.store.allItemEntry = 1;
    p.mainWindow->entrySettingChanged(EntrySetting::EntryItems);
  });
  m.setCommand(QStringLiteral("mnuSPITEM"), [&p] { switchAlwaysShownItem(p); });
  m.setCommand(QStringLiteral("mnuTODAY"), [&p] { typeToday(p); });
  m.setCommand(QStringLiteral("mnuNOW"), [&p] { typeTimeNow(p); });
  m.setCommand(QStringLiteral("mnuFLN"), [&p] { openWidthWindow(p); });
}

void switchAlwaysShownItem(Program& p) {
  if (refuseWhenBusy(p)) return;
  if (p.spItem != -1) {
    closeAlwaysShownItem(p);
    return;
  }
  const QString message =
      QStringLiteral("指定項目ﾃﾞｰﾀを｡常時表示します｡ﾃﾞｰﾀ入力時参照のために使って下さい｡") +
      QStringLiteral("この機能は｢項目番号｣ﾗﾍﾞﾙをWｸﾘｯｸしても実行できます｡") + u'\r' +
      QStringLiteral("項目番号を入力してください(ctrl+Lで項目参照)。なお、常時表示項目は､alt+Gｷｰ操作で読み上げられます。");
  double v = 0;
  for (;;) {
    const QString answer =
        p.inputTin(message, QStringLiteral("常時ﾃﾞｰﾀ表示項目の設定"), QString::number(p.store.curItem));
    if (answer.trimmed().isEmpty()) return;  // cancelled
    // Read as typed: a full-width digit is no number here.
    v = Val(answer);
    // Tested before rounding, so the rounded number cannot pass the last item: with 12 items, 11.6
    // is accepted and becomes 12, while 12.4 and 13 beep and ask again.
    if (v >= 0 && v <= p.store.layout.itemCount) break;
    beep();
  }
  // Under the default rounding mode 2.5 opens item 2 and 3.5 opens item 4.
  openAlwaysShownItem(p, static_cast<int>(std::nearbyint(v)));  // a half goes to the even neighbour
}

void openAlwaysShownItem(Program& p, int n) {
  RecordStore& s = p.store;
  // The window call below is given no item number, so spItem has to hold it first.
  p.spItem = n;
  p.views->showAlwaysShownItem();
  p.dispItemInfo(s.curREC, s.curItem, QString());
  focusInputBox(p);
}

void closeAlwaysShownItem(Program& p) {
  RecordStore& s = p.store;
  // Reset first, so that the window update and the redraw below already find no always-shown item.
  p.spItem = -1;
  p.views->followAlwaysShownItem(p);
  p.dispItemInfo(s.curREC, s.curItem, QString());
  p.dispREC(s.curItem);
  focusInputBox(p);
}

void chooseEntryItems(Program& p) {
  RecordStore& s = p.store;
  const int kept = s.allItemEntry;
  s.allItemEntry = 0;
  // A window that could not be shown leaves the entry as it was.
  if (!p.design->showEntryItemWindow()) s.allItemEntry = kept;
}

QString dateText(const QDateTime& t) { return t.date().toString(QStringLiteral("MM-dd-yyyy")); }
QString timeText(const QDateTime& t) { return t.time().toString(QStringLiteral("HH:mm:ss")); }

void typeToday(Program& p) { typeIntoInputBox(p, dateText(localNow())); }
void typeTimeNow(Program& p) { typeIntoInputBox(p, timeText(localNow())); }

void openWidthWindow(Program& p) {
  if (refuseWhenBusy(p)) return;
  if (!checkWritable(p)) return;
  // Saved only after both tests, and before the window for changing widths opens, so it starts
  // from a written record.
  saveREC(p);
  WidthWindowRequest r;
  r.item = p.store.curItem;
  p.design->showWidthWindow(r);
}

}  // namespace vok
