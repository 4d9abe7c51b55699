#pragma once
// Print-layout files: the layout of one data file kept in the folder
// "ﾚｲｱｳﾄ" of the program folder as name(title).LAY, one value a line in
// Shift-JIS: the 51 additional labels, the item count, then the item labels
// 0..count, 13 lines each. Font names are not kept.
#include <optional>

#include "app/Program.h"
#include "platform/Codec.h"
#include "printing/PrintLayout.h"

namespace vok {

// The file's bytes for these elements; itemCount: the last item written.
Bytes formatPrintLayout(const LayElemSet& e, int itemCount);
// The elements a whole file gives: base with every value the file holds put
// in. None when the file does not hold a whole layout (a value that is no
// Boolean or number, or out of its type's range, a count beyond the item
// labels, an early end).
std::optional<LayElemSet> parsePrintLayout(const Bytes& text, const LayElemSet& base);

QString layoutFolder(const Program& p);
// name(title).LAY: the name without surrounding blanks, the data file's name
// without folder and extension.
QString layoutFileName(const QString& name, const QString& dataPath);
// True when fileName is a layout of the data file dataPath.
bool layoutBelongsTo(const QString& fileName, const QString& dataPath);

// Writes the layout in use for the open file under name; false (and the
// user told) when it cannot be written.
bool saveLAY(Program& p, PrintLayout& L, const QString& name);
// Reads the file fileName of the layout folder into L; on any failure the
// user is told and L stays as it was.
bool loadLAY(Program& p, PrintLayout& L, const QString& fileName);

}  // namespace vok
