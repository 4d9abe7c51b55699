#pragma once
// The reference files as the windows beside the document use them: their
// records and cells, the first record a new window opens on, the search,
// the two grid layouts with their record steps and switch, the scroll rule,
// carrying cells over, and adding and closing files. No widgets here.
#include <QString>
#include <cstdint>
#include <optional>

#include "app/Program.h"

namespace vok {

// ---- Records and cells ----
// The records the file holds: its length divided by its own record length.
int64_t refRecordCount(const RefFile& f);
// Record r (from 1) whole, CR LF included, read with the file's own length.
Bytes refRecord(const RefFile& f, int64_t r);
// Item i of a record of f: its own width of bytes from its start, converted
// and trimmed of blanks at both ends. Bytes past the last item never count.
QString refCellOf(const RefFile& f, const Bytes& rec, int i);
QString refCell(const RefFile& f, int64_t r, int i);

// The first record whose whole text contains text (case and width count);
// 1 when none does, when text is empty, or when the file has no records.
int64_t refStartRecord(const RefFile& f, const QString& text);
// The first item of record r whose cell contains text; 0 when none does.
int refStartItem(const RefFile& f, int64_t r, const QString& text);

// ---- Search ----
enum class RefMatch { Contains, Equals };
enum class RefRange { All, Forward, Backward };
struct RefHit {
  int64_t rec = 0;
  int item = 0;
};
// Upper case, then half-width (letters, digits, signs and katakana): the
// search is blind to both.
QString refFold(const QString& s);
// Searches the records of range (from before, the current record included,
// for Forward and Backward) for a cell that contains or equals text (both
// folded, text trimmed first).
std::optional<RefHit> refSearch(const RefFile& f, const QString& text, RefMatch match, RefRange range,
                                int64_t before);
// The refusal when nothing was found: its text and title.
QString refNotFoundText(RefRange range, int64_t before, int64_t count);
QString refNotFoundTitle(RefRange range);

// ---- The grid ----
// The top row that shows the current row: five rows above it where that
// fits, the first body row near the start, the end of the grid filling the
// view near the end; the current row is never left below the view.
// visible: the body rows the view shows; severalRecords: the layout with a
// fixed header row (grid rows count it).
int refTopRow(int currentRow, int rows, int visible, bool severalRecords);

// The grid of one reference window in grid coordinates: the several-records
// layout has a fixed row 0 (item names) and a fixed column 0 (record
// numbers), a body cell (r, i + 1) being record r's item i; the one-record
// layout has no fixed row, column 0 the item numbers, column 1 the names and
// column 2 the cells of the shown record, row i being item i.
struct RefView {
  RefFile* file = nullptr;
  bool oneRec = false;
  bool filled = false;   // a layout was built
  int64_t recNo = 1;     // the record number box
  int row = 1, col = 1;  // the current cell
  bool wideColumns = false;  // 480-twip columns after a switch to several

  int64_t count() const { return file ? refRecordCount(*file) : 0; }
  int lastItem() const { return file ? file->layout.itemCount : 0; }
  int rows() const;
  int cols() const { return oneRec ? 3 : lastItem() + 2; }
  int fixedRows() const { return oneRec ? 0 : 1; }
  // The text the grid shows at (r, c).
  QString text(int r, int c) const;
  // The item of the current cell.
  int currentItem() const { return oneRec ? row : col - 1; }

  // The first filling of a new window in the layout of the main view
  // (dispMode 1, the card, one record; the sheet and the grid view several
  // records), on the first record that contains search and its first item
  // that does.
  void fillFirst(int dispMode, const QString& search);
  // The steps: one record back or forward, nothing at the ends.
  void stepBack();
  void stepForward();
  // Switches to the other layout, on the same record and item.
  void switchLayout();
  // The view moved the current cell; the record number box follows the
  // row in the several-records layout.
  void setCurrent(int r, int c);
  // Puts a hit of the search on the grid.
  void showHit(const RefHit& h);

 private:
  mutable int64_t cachedRec_ = 0;
  mutable Bytes cached_;
};

// ---- Carrying over ----
// A cell for the input box: trimmed and cut to the width of the current
// item at a character boundary.
QString refCarryText(const Program& p, const QString& cell);
// A grid block (the grid's own row and column numbers r1..r2, c1..c2, in
// either order) written as the clip file, cells as the grid shows them,
// with the progress window and its stop; the cells then go to the speech
// route (or, speech off, the block as lines to the clipboard). False when
// stopped or the file could not be written (told).
bool writeRefClip(Program& p, const RefView& v, int r1, int c1, int r2, int c2);

// ---- Adding and closing ----
enum class RefAdd { Added, Limit, Cancelled };
// Counts a slot, asks the chooser (opMode "REF") and keeps the file chosen
// there as reference file refCount. The eleventh is refused with a message,
// a cancelled chooser with a beep; both leave the count as it was.
RefAdd addRefFile(Program& p);
// Closes reference file k; the files after it move up one number.
void closeRefFile(Program& p, int k);
// Closes every reference file.
void clearRefFiles(Program& p);

}  // namespace vok
