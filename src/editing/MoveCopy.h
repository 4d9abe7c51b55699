#pragma once
// Carrying out a pending item move, record move, block copy or block move
// once its point has been confirmed in the move-point window.
#include <QString>

#include "app/Program.h"

namespace vok {

enum class MoveCopyResult {
  Done,        // carried out (or stopped by the user); the operation is closed
  Overlap,     // the point of an item or record move lies on the block
  Refused,     // refused before anything was written (read-only, busy)
  Failed,      // a write failed midway; reported, the operation stays open
  NotPending,  // no move or copy pending
};

// The words shown and spoken while the operation runs ("" for no operation).
QString moveCopyWords(const QString& opMode);

// True when the point (destREC) of a pending item or record move lies on
// its block, where moving the block would mean nothing.
bool pointOnBlock(const Program& p);

// The block copy (move = false) or move on the data file: the block
// rangeFirstREC..rangeLastREC x rangeFirstItem..rangeLastItem (either pair
// in either order) goes to the block of the same shape whose top-left cell
// is (curREC, curItem), as if every source cell were read before any was
// written. Cells whose target lies past the last record or item are
// dropped (their source kept). False when a write failed (reported).
bool copyBlock(Program& p, bool move);

// The confirm of the move-point window: does the work for opMode and then
// the closing steps (window closed, marks cleared, view reloaded at the
// cursor, main window enabled, input box cleared and focused). An overlap
// beeps and shows its message and leaves everything as it was.
MoveCopyResult doMoveCopy(Program& p);

}  // namespace vok
