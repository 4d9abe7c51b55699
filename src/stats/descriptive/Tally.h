#pragma once
// The item tally: every distinct text of each marked item over the record
// range, in ascending UTF-16 order, with its count, its percentage of the
// records and a bar of "+", one block per item in the results file while
// the viewer shows the report grow.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/Program.h"
#include "stats/Analysis.h"

namespace vok {

// The most records a tally takes.
constexpr int64_t kTallyMaxRecords = 130000;

struct TallyEntry {
  Bytes cell;  // the item's bytes as a record holds them
  int64_t count = 0;
};

// The distinct texts of cells (the item's bytes of each record, width bytes
// each, one after the other) with their counts, ascending by the UTF-16
// code units of the texts. Cells are counted as bytes; only the distinct
// ones are read as text, and cells that read as the same text (bytes that
// do not decode) count as one.
std::vector<TallyEntry> countCells(std::string_view cells, int width);

// The fields of one listed text: its first 10 bytes (Shift-JIS, blanks
// after it; a double-byte character cut at the 10th byte stays cut), and
// the count, percentage of n and bar that follow.
Bytes tallyTextBytes(const QString& text);
// The same field for a cell's bytes, as the cell reads as text.
Bytes tallyCellBytes(std::string_view cell);
QString tallyFigures(int64_t count, int64_t n);

struct ItemTallyRequest {
  std::vector<int> items;  // the marked items, in order
};

// The block after the head: the record line, then per item its heading and
// one line per distinct text. The viewer text is told after the header,
// each heading and each line; the stop is asked before each record.
AnalysisEnd tallyBody(Program& p, const ItemTallyRequest& r, const RecordRange& range, ResultsFile& out,
                      const AnalysisHooks& hooks);

// A whole run into "KEKKA.TXT" of folder: refused with a beep (nothing
// written) past kTallyMaxRecords records.
AnalysisRun runTally(Program& p, const ItemTallyRequest& r, const QString& folder, bool fresh,
                     const AnalysisHooks& hooks);

}  // namespace vok
