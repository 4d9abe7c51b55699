#pragma once
// The keys that act on a marked range: Delete deletes the marked records or
// items or blanks the marked block, Insert inserts as many records or items
// as are marked, and the arrows set up an item move, a record move or a
// block copy or move whose point the move-point window then takes. One step
// serves the input box and the sheet's movement buttons.
#include <QString>

#include "app/Program.h"

namespace vok {

enum class RangeFront {
  InputBox,  // the input box's key handler: any key with its modifiers
  Sheet,     // the sheet's movement buttons: an arrow without modifiers
};

// The range operation for the key (vbKeyCode) and modifier mask (1 Shift,
// 2 Ctrl, 4 Alt) while a range is marked and none is being marked. True
// when the step took the key; false leaves it to the caller. boxText: the
// input box's text, committed before an insertion.
bool rangeOperationStep(Program& p, int key, int shift, RangeFront front, const QString& boxText);

// The sheet's front end: a movement button's arrow (37..40) on a marked
// range. A key the step leaves clears the range.
void afterH(Program& p, int key, const QString& boxText);
// Asks whether to blank the marked block (its cells go to the clip file)
// and blanks it on OK; the window is loaded again.
void askAndEraseBlock(Program& p);

// The texts of the questions and of the move-point window.
QString recordRangeText(int64_t first, int64_t last, const QString& tail);
QString itemRangeText(int first, int last, const QString& tail);

}  // namespace vok
