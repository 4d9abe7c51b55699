#pragma once
// Replacing a text in the cells of the open data file: one hit at a time
// after a question, or in one run; in the current item, all items but the
// ID, or a marked block. Each run passes once over exactly its cells.
#include <QString>
#include <cstdint>

#include "app/Program.h"

namespace vok {

struct ReplaceOptions {
  bool allItems = false;       // items 1..itemCount, else the current item
  bool equals = false;         // the trimmed cell equals the text
  bool caseSensitive = false;  // otherwise case is ignored
  bool wholeCell = false;      // the whole cell becomes the replacement
  bool continuous = false;     // no question per hit
  bool backward = false;       // towards the first record
  bool block = false;          // the marked block (always forward)
};

// The cell's new bytes (width bytes, justified): the matched parts, or the
// whole cell, replaced. find is the search text as typed; replacement is
// trimmed here. Whole characters only: no match starts inside a double-byte
// character and no cut splits one.
Bytes replacedCell(const Bytes& cell, int width, bool right, const QString& find, const QString& replacement,
                   bool caseSensitive, bool wholeCell);

// Replaces in item i of the working record (recBuf(0)).
void replaceCell(Program& p, int i, const QString& find, const QString& replacement, const ReplaceOptions& o);

// The cells of a run in the order visited, as far as the run needs them.
struct ReplaceSet {
  int64_t firstRec = 1, lastRec = 0;
  int firstItem = 0, lastItem = 0;
  int64_t startRec = 1;
  int startItem = 0;
  bool backward = false;
  int64_t cells() const {
    return lastRec < firstRec || lastItem < firstItem ? 0 : (lastRec - firstRec + 1) * (lastItem - firstItem + 1);
  }
};
// The set of the run for the options and the cursor (a block taken in
// order; a start outside the set becomes its first cell).
ReplaceSet replaceSet(const Program& p, const ReplaceOptions& o);
// The k-th cell (from 0) visited by the run.
std::pair<int64_t, int> replaceCellAt(const ReplaceSet& s, int64_t k);

// How a run ended.
enum class ReplaceEnd { Refused, Done, Cancelled };
// The run of 実行: checks the texts (told to the user when refused), then
// visits the cells; asks msgYNC per hit unless continuous. count: the cells
// changed.
ReplaceEnd replaceRun(Program& p, const QString& find, const QString& replacement, const ReplaceOptions& o,
                      int64_t& count);

}  // namespace vok

namespace vok {

// The line of a CR LF text that holds the caret (caret: characters before
// it): from after the last CR LF before the caret up to and with the next
// CR, or to the end; a CR LF or LF left at its start is dropped.
QString getCLineString(const QString& crlfText, int caret);

}  // namespace vok
