#pragma once
// Pasting the clip file at the cursor, over the cells there or into new
// records, and undoing the last paste.
//
// Each paste writes the paste-undo file "VOKCLip.bak" (editing/PasteUndo.h)
// beside the clip file: the overwriting paste ahead of the data file, each
// batch of undo lines on the disk before its records are written, the
// inserting paste as a work file put in place once the new data file is.
// The earlier paste's undo file stays aside until the new paste commits and
// what it wrote is on the disk (editing/EarlierUndo.h). An undo writes the old rows back only
// into the same file with the same layout, and only while the pasted records
// are as the paste left them; the records an overwriting paste added past
// the end of the file go again, and the file ends as it did.
#include <QString>

#include <cstddef>
#include <functional>

#include "app/Program.h"

namespace vok {

QString pasteUndoPath(const Program& p);  // appDir + "VOKCLip.bak"
// A work file of this process beside the undo file: "VOKCLip.bak.<pid>.work",
// or with kind "VOKCLip.bak.<pid>.<kind>.work".
QString pasteWorkPath(const Program& p, const QString& kind);
// Settles what runs no longer running left beside the undo file (a paste
// killed midway): an earlier undo file set aside goes back when the data
// file shows that the killed paste never reached it, and the work files go.
// The program calls it when it starts.
void removeLeftoverPasteWork(const Program& p);

// While set, asked before each write into a paste-undo file with the number
// of bytes about to be written; it may lower the number (the disk filled
// after those bytes), and a nonzero answer is taken as the errno of the
// failure that follows them. For tests; nullptr removes it.
void setPasteUndoFaultHook(std::function<int(size_t& bytes)> hook);

// Pastes the clip file with its top-left cell at the cursor, over the cells
// there; rows past the last record become new records.
void pasteOver(Program& p);
// Inserts as many blank records in front of the cursor record as the clip
// file has rows, then pastes there, cells as they stand.
void pasteIns(Program& p);
// After a confirmation, writes the rows of the last paste back.
void undoPaste(Program& p);

}  // namespace vok
