#pragma once
// The record steps of the address conversion run that need no window.
#include <QString>
#include <cstdint>

#include "app/Program.h"

namespace vok {

// The records of a run: the marked records when a range is marked, else
// every record; none (last 0) in a file without records.
struct RunRecords {
  int64_t first = 1, last = 0;
};
RunRecords runRecords(const RecordStore& s);

// Stores text into item `item` of record r (fitted to the item's width
// without splitting a character, justified by its mark), writes the record
// and reads it back as the working record.
void writeAddress(Program& p, int64_t r, int item, const QString& text);

// The closing message of a run; notFound well-formed codes the dictionary
// did not hold are counted in it.
QString runEndText(int notFound);

}  // namespace vok
