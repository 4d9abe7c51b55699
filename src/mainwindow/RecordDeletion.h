#pragma once
// The two record deletion commands of the main window's edit menu, as
// functions on the program state that the menu calls.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

// Ctrl+K: deletes a number of records from the current one on (asked), or
// the marked record range (after a confirmation).
void menuRKILL(Program& p);
// Removes the blank records of the file, of the marked record range, or
// those whose marked items are all blank.
void mnDELSP(Program& p);

void wireRecordDeletionMenus(MenuCommands& m, Program& p);

}  // namespace vok
