#pragma once
// The central redisplay: after anything changed, the current view is drawn
// anew from the record window, and the focus goes back to the input box.
#include "app/Program.h"

class QWidget;

namespace vok {

// Draws the view of dispMode for item (the item the sheet aligns to); a
// curREC of 0 becomes 1. Never reloads the record window.
void dispREC(Program& p, int item);
// The focus step alone: unless an operation keeps the focus, the main window
// is enabled and its input box takes the focus (a failure is ignored).
void dispFocusStep(Program& p, bool enableMain);
// The main window enabled or disabled (a record move disables it until
// its move-point window ends).
void enableMainWindow(Program& p, bool enabled);
// The input box takes the focus, its window raised and active.
void focusInputBox(Program& p);
// The main window, or nullptr before it exists.
QWidget* mainWindow(Program& p);

}  // namespace vok
