#pragma once
// The total and formula keys, Ctrl with a keypad digit: the value is put
// into the main window's input box, from which the ordinary entry road
// commits it, or, while the caller works on a marked range, offered for the
// clipboard.
#include "app/Program.h"
#include "editing/EditingPort.h"

namespace vok {

// keyCode 96 (keypad 0): the horizontal total; 97: the vertical total; 98:
// the deviation values of the scoring board; 99 to 105: the user formulas
// 4 to 10. Any other code beeps. shift is passed along by the callers and
// not used.
void sumTateYoko(Program& p, int keyCode, int shift);

}  // namespace vok
