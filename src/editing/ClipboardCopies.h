#pragma once
// Cells of the open data file put on the clipboard as plain text for other
// programs: the current record or the marked range, or the current item
// over the records. The clipboard then holds exactly the copied text; the
// confirmation is spoken on the speaking character's route only.
#include "app/Program.h"

namespace vok {

// The current record's line, or the marked range's cells joined row by row.
void copyRangeClip(Program& p);
// The same appended to the clipboard's text after a line end.
void appendRangeClip(Program& p);
// The current record's cells trimmed and joined by commas, or the marked
// range's cells (as they stand) joined by commas, row by row.
void copyRowComma(Program& p);
// The current item over the records (the marked record range, else all):
// trimmed and joined by commas, or one cell a line ending in an empty line.
// The progress window's stop leaves the clipboard as it was.
void copyColComma(Program& p);
void copyColCR(Program& p);
// The current item of every record added at the end of the clipboard's
// lines, as a new column; old lines beyond the records follow whole.
void appendColClip(Program& p);

}  // namespace vok
