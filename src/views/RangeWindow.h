#pragma once
// What the range window computes apart from its controls: the follow-up of
// the range after a cursor move, the keys of its entry box, the readings,
// the confirmed bounds and the totals' shape test.
#include <QString>
#include <array>
#include <cstdint>

#include "app/Program.h"

namespace vok {

// The range follows the cursor: the record window reloaded around it, the
// status fields and the view redrawn with speech off, the moving corner of
// the range set to the cursor (by rangeMode) and the outline redrawn. A
// corner never lies outside records 1 .. the record count.
void rangeFollow(Program& p);

// What a key pressed in the entry box leaves to the window.
enum class RangeKey {
  Nothing,      // nothing more (the release reads)
  Moved,        // the cursor moved; the release follows up and reads
  Jumped,       // a jump: follow up and read at once
  ClipAndClear, // Ctrl+Insert: the block to the clip file, then the clear
  Totals,       // Ctrl with a keypad digit
  ClearBox      // any other key: the entry box emptied
};
// Carries out the cursor moves of the entry box's keys (vbKeyCode and
// modifier mask) while a range is marked; the jumps ask their question.
RangeKey rangeWindowKeyDown(Program& p, int key, int shift);

// The readings: the range status (by rangeMode), the block's data record
// by record (stopping past the reading limit), and the window's guidance.
QString rangeStatusText(Program& p);
QString blockReadingText(Program& p);
QString rangeGuideText(const QString& caption);

// The bounds the confirm takes from the four boxes: whole numbers (halves
// to even), records within 1 .. the record count, items within
// 0 .. itemCount, each pair in order. False (nothing changed) when a box
// holds a number too large to store (32-bit records, 16-bit items).
bool confirmRangeBounds(Program& p, const std::array<QString, 4>& boxes);

}  // namespace vok
