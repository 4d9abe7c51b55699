#pragma once
// The keyboard of the input box: the commands of a key going down (moves by
// item, record and page, range marking and the keys on a marked range, the
// shifts of a record's data, the input limit, the width keys, the sums,
// the Esc exit) and the announcements of a key coming up (the box, the
// cell, the item, the record, the file, the caret and the selection).
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

class QKeyEvent;

namespace vok {

class Form1;

// The key-down commands. True when the key is kept from the box (Esc, and
// the keys whose command is not a text edit); otherwise the box still gets
// the key as a text box does.
bool inputBoxKeyDown(Form1& f, Program& p, QKeyEvent* e);
// The speech keys, on the key's release.
void inputBoxKeyUp(Form1& f, Program& p, QKeyEvent* e);
// The focus the box receives goes on to the window that waits for keys (the
// range window while a range is marked, the move-point window while a copy
// or move waits for its point). True when passed on.
bool passInputFocus(Program& p);

// The reading menu's status announcement of the current cell (Ctrl+F2).
void wireInputKeyMenus(MenuCommands& m, Program& p);

}  // namespace vok
