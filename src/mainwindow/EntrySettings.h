#pragma once
// The entry settings of the edit menu: automatic IDs, the input limit, the
// choice of entry items, the always-shown item, today's date and the time
// typed for the user; and the opening of the width window.
#include <QDateTime>
#include <QString>

#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void wireEntrySettingsMenus(MenuCommands& m, Program& p);

// The always-shown item: closed when one is shown, otherwise asked for (a
// blank answer changes nothing; a number outside 0..itemCount asks again).
void switchAlwaysShownItem(Program& p);
// Shows item n of every record the cursor visits in the always-shown item
// window.
void openAlwaysShownItem(Program& p, int n);
// Drops the always-shown item and puts its window away.
void closeAlwaysShownItem(Program& p);
// Entry restricted to the items the entry-item window marks.
void chooseEntryItems(Program& p);
// The texts typed into the input box: "MM-DD-YYYY" and "HH:MM:SS" (24-hour).
QString dateText(const QDateTime& t);
QString timeText(const QDateTime& t);
void typeToday(Program& p);
void typeTimeNow(Program& p);
// The width window for the current item, after the read-only test.
void openWidthWindow(Program& p);

}  // namespace vok
