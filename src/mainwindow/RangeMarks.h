#pragma once
// The marks of a range on the views, and the two procedures built on them:
// rangeOp redraws the marked block and the point of a pending move after
// the cursor moved, cancelRange drops a pending move and the range with
// every mark. Nothing here speaks: the status fields announce the cell.
#include <cstdint>

#include "app/Program.h"
#include "views/ViewsPort.h"

namespace vok {

// Colours 0xBBGGRR.
constexpr unsigned kBlockColour = 0xC0C0FF;        // a marked block of records x items
constexpr unsigned kWholeColour = 0x0000FF;        // marked whole records or whole items
constexpr unsigned kBlockTargetColour = 0x80FF80;  // where a copied or moved block lands
constexpr unsigned kMoveTargetColour = 0x00FF00;   // where moved records or items go

// The outline colour of a range of this kind (1 block, 2 records, 3 items).
unsigned rangeColour(int rangeMode);

// A block as the views draw it: each pair in order, a first record of 0
// taken as record 1 (both records), the last item at most itemCount and,
// when the file holds records, the last record at most the record count.
MarkRequest markBounds(const Program& p, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem);

// The marked block outlined. The arguments are those of the caller (the
// range itself, as a rule): they get their corrected values (markBounds)
// where the block is not drawn on the sheet (another view, or a block that
// starts below the record window), and keep their own otherwise, so a range
// marked upwards stays so while it is on screen.
void showSelection(Program& p, int64_t& firstREC, int64_t& lastREC, int& firstItem, int& lastItem, unsigned colour);
// Where a copied or moved block lands (the cursor its first cell).
void drawSelection(Program& p, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem, unsigned colour);
// Where the records or items of a move go (a bar before the point).
void drawRangeMove(Program& p, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem, unsigned colour);

// Redraws, for rangeMode and opMode, the marked range and the point of a
// pending move or copy, then the view and the status fields.
void rangeOp(Program& p);
// Drops a pending move or copy and the marked range: opMode "", every mark
// hidden, the move-point window closed, the range 0, status and view
// redrawn, the main window enabled and its input box cleared and focused.
void cancelRange(Program& p);
// The range reset: rangeMode and the four bounds 0, the outline hidden.
void rangeReset(Program& p);

// True when the total of Ctrl+keypad 0 (across the items of one record) or
// Ctrl+keypad 1 (down the records of one item) fits the marked range's
// shape; the other keypad codes are not checked.
bool rangeTotalsFit(const Program& p, int key);

}  // namespace vok
