#pragma once
// The one reader of the answer to a jump question ("第何記録に飛びますか？",
// "第何項目に飛びますか？"), shared by every jump of the keys, the range
// window, the move point and the views.
#include <QString>
#include <cstdint>

namespace vok {

// The record or item an answer names: the answer in half-width form and
// without its outer blanks; a leading "+" or "-" makes it relative to
// current, otherwise it is its leading number (an answer without one, or a
// cancelled question, reads 0). The result is a whole number, halves going
// to the even one; a number too large to hold stops at the largest the
// callers can clamp (never overflowing). The caller clamps it to its range.
int64_t readJump(const QString& answer, int64_t current);

}  // namespace vok
