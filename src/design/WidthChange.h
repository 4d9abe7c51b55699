#pragma once
// The width window's work on the file: committing the widths the one-byte
// steps previewed, dropping them, and going back to the widths the layout
// file had when it was read. Each rewrite replaces data and layout together.
#include <string_view>
#include <vector>

#include "app/Program.h"

namespace vok {

// The shape the data file has while the window is open: its item widths and
// record class. Taken when the window loads; a revert that rewrites the file
// takes the new shape.
struct WidthSession {
  std::vector<int> openWidths;
  int openClass = 1;
};
WidthSession openWidthSession(const Program& p);

// One record of the file in the shape of newL at class newClass: each item's
// bytes under oldWidths fitted to its new width by its mark (a wider item
// gets blanks on its open side, a narrower one keeps its justified end, never
// half a double-byte character); blanks up to the record text, CR LF.
// right: each item's mark read once for the whole file (nonzero: "R").
void reshapeRecord(const ItemLayout& newL, const std::vector<int>& oldWidths, const std::vector<char>& right,
                   std::string_view rec, int newClass, Bytes& out);

enum class WidthEnd {
  Done,       // the file was rewritten
  Unchanged,  // nothing needed writing
  Refused,    // another operation runs (beep)
  Failed      // the rewrite failed (reported); the file keeps its old shape
};

// Rewrites the data file from the session's shape into the current widths
// and writes the layout file. On failure the layout in memory goes back to
// the file's shape. The progress window shows but cannot stop it.
WidthEnd commitWidths(Program& p, const WidthSession& w);
// The widths and class of the file back in memory, the window rows
// reloaded from the file. The file is not touched.
void restoreOpeningWidths(Program& p, const WidthSession& w);
// Rewrites the file into the widths its layout file had when it was read
// (or an item was last inserted), each item's trimmed text fitted again, and
// makes that the session's shape. Nothing is written when the file already
// has them.
WidthEnd revertToReadWidths(Program& p, WidthSession& w);

}  // namespace vok
