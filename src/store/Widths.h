#pragma once
// Item widths: the automatic widths (a whole-file rewrite) and the one-byte
// steps of the interactive width change (memory and screen only).
#include "app/Program.h"

namespace vok {

// Sets the widths of items first..last to their widest trimmed entry plus
// margin and rewrites the data and layout files. dlgResult "over" when the
// new layout would not fit a record.
void autoWidth(Program& p, int& first, int& last, int margin);
// One byte wider / narrower, in the window rows and the layout in memory.
// Both leave RecordStore::widthChangePending set: the width dialog clears it
// when it commits (rewriting the file) or gives the old widths back.
void changeWidth(Program& p, int& item);

// Justifies item anew in every record under mark ("L" or "R"): the data
// and the layout file are replaced together, and the mark in memory changes
// only once both were. False when refused, stopped or failed (reported
// once); the old pair and the old mark then stay.
bool setItemJustification(Program& p, int item, const QString& mark);
void applyWidth(Program& p, int& item);

}  // namespace vok
