#pragma once
// Inserting, deleting and moving items: each rewrites every record of the
// data file and its layout file through the safe whole-file rewrite.
#include "app/Program.h"

namespace vok {

// Inserts last - first + 1 blank items (width 1, "L", named "追加項目" and
// their new number) at position first. The two numbers come back in order.
void insItems(Program& p, int& first, int& last);
// Deletes items first..last (the numbers come back in order).
void killItems(Program& p, int& first, int& last);
// Moves items min(first, last)..max(first, last) in front of item dest,
// under the progress window and its stop button.
void moveItems(Program& p, int& first, int& last, int dest);

}  // namespace vok
