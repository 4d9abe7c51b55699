#pragma once
// Pasting the clip file at the cursor, over the cells there or into new
// records, and undoing the last paste.
//
// Each paste writes the paste-undo file "VOKCLip.bak" (editing/PasteUndo.h)
// beside the clip file: the overwriting paste one row ahead of the data
// file, the inserting paste as a work file put in place once the new data
// file is. An undo writes the old rows back only into the same file with the
// same layout, and only while the pasted records are as the paste left them.
#include <QString>

#include "app/Program.h"

namespace vok {

QString pasteUndoPath(const Program& p);  // appDir + "VOKCLip.bak"
// A work file of this process beside the undo file: "VOKCLip.bak.<pid>.work",
// or with kind "VOKCLip.bak.<pid>.<kind>.work".
QString pasteWorkPath(const Program& p, const QString& kind);
// Removes the work files that runs no longer running left beside the undo
// file (a paste killed midway); the program calls it when it starts.
void removeLeftoverPasteWork(const Program& p);

// Pastes the clip file with its top-left cell at the cursor, over the cells
// there; rows past the last record become new records.
void pasteOver(Program& p);
// Inserts as many blank records in front of the cursor record as the clip
// file has rows, then pastes there, cells as they stand.
void pasteIns(Program& p);
// After a confirmation, writes the rows of the last paste back.
void undoPaste(Program& p);

}  // namespace vok
