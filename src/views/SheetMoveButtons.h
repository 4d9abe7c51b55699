#pragma once
// The sheet's movement and range buttons: moves by record and by item,
// the jumps by number, the starts of range marking and the range clear.
// Each button looks at the range first: with none the cursor moves; while
// a range is being marked the range follows the cursor; while a marked
// range waits the button hands the equivalent key to the sheet's range
// keys.
#include "app/Program.h"

namespace vok {

class frmSHEET;

// The buttons made on the sheet's top strip and connected.
void buildSheetButtons(frmSHEET& sheet, Program& p);
// What button n (5..21) does when clicked.
void sheetButtonClick(frmSHEET& sheet, Program& p, int n);

}  // namespace vok
