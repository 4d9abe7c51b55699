#pragma once
// The clip file: one rectangular block of cells (records x items) copied
// from the open data file, kept in the program folder between runs.
//
// Format (Shift-JIS, CR LF): R; R record numbers; C; C item numbers (each
// number with one blank before and after it); then R x C cells, row by row,
// each on its own line in double quotes. A cell is the item's stored bytes,
// blanks included. A reader takes a cell as everything between the first
// and the last double quote of its line, so a quote inside a cell survives;
// CR and LF bytes inside a cell are written as blanks, since a cell is one
// line.
//
// readClip is the one reader: every command that takes the block (pastes,
// the view, the text for the clipboard) reads it here.
#include <QString>
#include <cstdint>
#include <vector>

#include "app/Program.h"

namespace vok {

QString clipFilePath(const Program& p);  // appDir + "VOKCLip"

// Copies the marked range into the clip file and hands the copied text to
// the speech route (or, with speech off, the block as lines of text to the
// clipboard), then clears the range. Leaves msgVar(0) = 1 when the user
// stopped it. Refused with a beep while a whole-file operation runs.
void makeClipFile(Program& p);
// The same without the refusal, for the operations that copy what they
// are about to remove.
void makeClipFileCore(Program& p);

struct ClipBlock {
  int64_t rows = 0;
  int cols = 0;
  std::vector<int64_t> recNos;
  std::vector<int> itemNos;
  std::vector<Bytes> cells;  // rows x cols, row by row
  // False when the file holds fewer cells than its counts announce (a
  // stopped copy, a damaged file): cells then holds the complete rows only.
  bool complete = false;
};
// What a read found.
enum class ClipRead {
  Missing,    // the file cannot be opened
  BadHeader,  // a count or a number that is no whole number, a negative count
  BadCells,   // a cell line that is no quoted text, or lines past the last cell
  Short,      // fewer cells than the counts announce (a stopped copy)
  Whole       // exactly the cells the counts announce
};
// Reads a clip file. After BadCells and Short, cells holds the whole rows
// read before the fault; after Missing and BadHeader nothing.
ClipRead readClip(const QString& path, ClipBlock& out);
// The same as a yes or no: false when the file cannot be opened or its
// counts cannot be read.
bool readClipFile(const QString& path, ClipBlock& out);

}  // namespace vok
