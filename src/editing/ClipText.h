#pragma once
// The clip file as text: for the clipboard, and trimmed cells for the view.
#include <QString>
#include <vector>

#include "app/Program.h"
#include "editing/ClipFile.h"

namespace vok {

// Each clip row as one line: its cells side by side in their full widths,
// like the record itself, the line's trailing blanks removed, CR LF.
Bytes clipRowsText(const ClipBlock& b);

// Puts the clip file's rows on the clipboard as lines of text (and, on the
// speaking character's route, into the character's box). A missing, short
// or damaged clip file, or one without cells, hands nothing over: a beep.
void clipFileToText(Program& p);

// What the clip-file view shows: rows x cols cells, each trimmed at both
// ends; whole is false when the file held fewer cells than its counts or a
// fault (then only the whole rows before it are here).
struct ClipViewData {
  int64_t rows = 0;
  int cols = 0;
  std::vector<QString> cells;
  bool whole = true;
};
// Reads the clip file for the view; false (with a message) when there is
// nothing to show.
bool clipViewData(Program& p, ClipViewData& out);

}  // namespace vok
