#pragma once
// The point of a pending item or record move stepped by key: the rules
// that say which points the moved block may be put before, shared by the
// sheet's movement buttons and the move-point window's keys. A refused
// step beeps and changes nothing.
#include <QString>
#include <cstdint>
#include <functional>

#include "app/Program.h"

namespace vok {

// What a step needs to know: the block (its first and last item, or record),
// the cursor on the moving axis, the point, and the last item (itemCount)
// or the record count.
struct TargetFrame {
  bool items = true;  // an item move; otherwise a record move
  int64_t first = 0, last = 0;
  int64_t cursor = 0, dest = 0;
  int64_t end = 0;
  // The point of a block copy or move: it may lie anywhere, also on the
  // block, and no key cancels.
  bool free = false;
  int64_t page = 0;  // records per PageUp / PageDown
};

struct TargetOutcome {
  enum Kind {
    None,       // the key means nothing here
    Published,  // the point moved: cursor and dest are the new ones
    Refused,    // a beep; nothing changed
    Cancel      // no point is left: the pending move is abandoned
  } kind = None;
  int64_t cursor = 0, dest = 0;
};

// One step for the key (vbKeyCode: 33, 34, 37..40, 72 H, 74 J) and modifier mask.
// ask puts the jump question (Ctrl+H, Ctrl+J) with its message and title
// and returns the answer.
TargetOutcome stepTarget(const TargetFrame& f, int key, int shift,
                         const std::function<QString(const QString& message, const QString& title)>& ask);

// The frame of the move pending in p (opMode "moveitem" or "moverecord");
// for a block copy or move ("copy", "move") the free frame of one axis.
TargetFrame targetFrame(const Program& p, bool itemAxis = true);

// The move-point window's description of the pending operation with its
// point (for a copy or move the point is the cursor).
QString targetText(const Program& p, int64_t point);

// The step carried out on the program: cursor and point set, the
// description rewritten, the window reloaded (records), the marks redrawn
// and the move-point window's key box focused; or a beep; or the pending
// move cancelled. Keys of the other axis, and any key without a pending
// move or copy, do nothing. True when the key was one of the steps.
bool moveTarget(Program& p, int key, int shift);

}  // namespace vok
