#pragma once
// A plain text file made a data file of one item: each line a record (a
// long line several), opened as the document.
#include <QString>

#include "app/Program.h"
#include "files/ImportCommon.h"

namespace vok {

// The new data file of a text file: beside it, its file name's extension
// (from the first "." of the name) replaced by "_VOK.txt"; a name without
// one gets "_VOK.txt" added.
QString textImportName(const QString& source);

// The start window's text import after the file was chosen: asks, asks
// again before an existing file of the new name is replaced, converts, opens
// the new file quietly and tells the user how to cut its lines into items.
ImportResult textImport(Program& p, const QString& source);

}  // namespace vok
