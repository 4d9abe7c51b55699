#pragma once
// Pasting the clip file at the cursor, over the cells there or into new
// records, and undoing the last paste.
//
// Each paste first writes the paste-undo file "VOKCLip.bak" beside the clip
// file, one row ahead of the data file, so that what it changed can be put
// back: line 1 the first pasted record (a number with a blank on either
// side), then the data file it was made for (recLen, its canonical path,
// percent-encoded and quoted, and its layout, quoted: item count, then each
// width with its "L"/"R"), then for every pasted row the old text of the
// record up to the end of its last item, quoted, CR LF. An undo writes those
// rows back only into the same file with the same layout.
#include <QString>

#include "app/Program.h"

namespace vok {

QString pasteUndoPath(const Program& p);  // appDir + "VOKCLip.bak"

// Pastes the clip file with its top-left cell at the cursor, over the cells
// there; rows past the last record become new records.
void pasteOver(Program& p);
// Inserts as many blank records in front of the cursor record as the clip
// file has rows, then pastes there, cells as they stand.
void pasteIns(Program& p);
// After a confirmation, writes the rows of the last paste back.
void undoPaste(Program& p);

}  // namespace vok
