#pragma once
// The sheet's font-size and card-view buttons: they change how the file is
// shown, not where the cursor is.
#include "app/Program.h"

class QFont;

namespace vok {

class frmSHEET;

// Ends a marked range and a pending move before the view changes: the range
// window and the move-point window close, the main window is usable again.
// False when there was no range.
bool clearRangeForView(Program& p);
// The sheet font one step larger or smaller through the size table; the
// sheet's metrics and rows follow.
void sheetFontStep(Program& p, frmSHEET& sheet, bool larger);
// The card view button: a marked range is cleared first (a second click
// shows the card).
void sheetCardButton(Program& p, frmSHEET& sheet);
// The sheet's font metrics in twips: one byte's width ("0123456789" / 10)
// and one row's height.
void measureSheetFont(const QFont& f, int& charW, int& rowH);

}  // namespace vok
