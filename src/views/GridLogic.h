#pragma once
// What the grid view shows and how a mouse marking becomes a range: the
// parts of the grid view that need no window.
#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>

#include "app/Program.h"

namespace vok {

// The grid shows at most this many records; a larger file is refused.
constexpr int64_t kGridMaxRecords = 500;

// The text of item i in a record as the grid shows it: the item's own
// bytes, trimmed of blanks at both ends (never the padding to the record's
// end or its line end).
QString gridCell(const Program& p, const Bytes& record, int i);
// A record number in the grid's first column: one leading blank.
QString gridRecNo(int64_t r);
// The grid's font size a fill chooses: 8, or 5 for records over 256 bytes.
int gridFontSize(int recLen);
// True when the file holds more records than the grid shows.
bool gridTooLarge(const Program& p);
// The line above the grid: the current cell's text untrimmed, blanks in
// place of the no-record line.
QString gridLabelText(Program& p);

// A block of grid cells: rows are record numbers, columns item + 1.
struct GridBlock {
  int64_t firstRow = 0, lastRow = 0;
  int firstCol = 0, lastCol = 0;
};

// A mouse drag released over several cells with these modifiers: the range
// it stores and the selection it widens to. Rows stay inside 1..record
// count; on a file without records nothing is marked (nullopt, and the
// caller beeps).
struct GridMark {
  bool changeMode = false;
  int rangeMode = 0;
  GridBlock block;  // the selection, widened for whole records or items
};
std::optional<GridMark> gridMouseMark(const Program& p, const GridBlock& sel, Qt::KeyboardModifiers mods);

// The range stored from a grid block (makeMUSK's first step): both pairs
// in order, no operation pending.
void storeGridRange(Program& p, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem);

// One step of a view's font through 8, 9, 10, 11, 12, 14, 16, 18, 20, 24,
// 48, 72: larger takes the entry after the first one greater than the
// current size, smaller the entry before the first one (from the top)
// smaller than it. refused: at the end of the table (48 larger, 8 or less
// smaller), to be answered with a beep. nullopt: no change.
struct FontStep {
  bool refused = false;
  std::optional<double> size;
};
FontStep fontStep(double current, bool larger);

}  // namespace vok
