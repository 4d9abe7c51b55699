#pragma once
// Inserting, deleting, moving and exchanging records. The first three
// rewrite the data file through the safe whole-file rewrite, under the
// progress window and its stop button.
#include <cstdint>

#include "app/Program.h"

namespace vok {

// Inserts count blank records in front of curREC. True when the insertion
// was completed (false when refused, stopped or failed; the file is then
// unchanged).
bool insRECs(Program& p, int64_t& count);
// Deletes the records between first and last (either order) after copying
// them to the clip file; curREC becomes the smaller number. True when the
// records were deleted.
bool killRECs(Program& p, int64_t& first, int64_t& last);
// Moves records min(first, last)..max(first, last) in front of record dest.
// True when moved; after a stop msgVar(0) stays 1 and opMode "work".
bool moveRECs(Program& p, int64_t& first, int64_t& last, int64_t dest);
// Exchanges records a and b of file 1 in place (rows 0, 10 and 11 of the
// record window are used).
void swapRec(Program& p, int64_t& a, int64_t& b);

}  // namespace vok
