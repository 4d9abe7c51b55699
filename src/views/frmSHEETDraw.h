#pragma once
// What the sheet view shows for the current record window, computed apart
// from the widgets: every position and size in twips, every text to print.
// The window applies it; tests read it directly.
#include <QString>
#include <optional>
#include <vector>

#include "app/Program.h"
#include "views/ViewsPort.h"

namespace vok {

struct SheetText {
  int x = 0, y = 0;  // twips inside the picture box
  QString text;
};

struct SheetLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The sheet window's own state that the drawing reads.
struct SheetFrame {
  int pic2Left = 3000, pic2Top = 1920;  // the entry cell: the view's scroll state
  int pic3Left = 240, pic3Width = 900;
  int windowHeight = 0;  // the sheet window's height
  int pic1Height = 0;    // the canvas height before this redraw
  int line5X1 = 0;       // left end of the current-row line (kept)
  bool numbersShown = true;  // the row-number button reads "-"
};

struct SheetDraw {
  bool numbersVisible = true;
  // The current record's number beside the entry cell.
  int pic4Left = 0, pic4Top = 0, pic4Width = 0, pic4Height = 0;
  QString pic4Text;
  // The entry cell.
  int pic2Width = 0, pic2Height = 0;
  std::optional<bool> pic2Visible;  // unset: left as the range display set it
  unsigned pic2Back = 0xFFC0C0;     // &HBBGGRR
  std::optional<QString> pic2Text;  // unset: nothing printed (empty file)
  SheetLine line1, line2, line5, line6;
  int line3Y2 = 0;
  // The canvas and the record-number column.
  int pic1Left = 0, pic1Top = 0, pic1Width = 0, pic1Height = 0;
  int pic3Left = 240, pic3Top = 0, pic3Height = 0;
  std::vector<SheetText> numbers;  // in the record-number column
  std::vector<SheetText> cells;    // in the canvas
  bool keepFocus = false;          // the item-width window is working
};

// Sheet drawing for item (the entry cell's item). Sets curREC = 1 where it
// was 0; reads the record window, never reloads it.
SheetDraw computeSheetDraw(Program& p, int item, const SheetFrame& frame);

// The range outlines on the sheet: the marked block, the block where a
// copy lands, and the bar before which moved records or items go.
enum class OutlineKind { Source, Target, Move };
struct SheetRect {
  int left = 0, top = 0, width = 0, height = 0;  // twips inside the canvas
};
// The outline of a block (bounds in order, inside the file) on the sheet,
// or nothing when the block starts below the record window. A block that
// starts above the window is cut at its top; one that runs past its bottom
// is not cut.
std::optional<SheetRect> sheetOutline(const Program& p, const MarkRequest& m, OutlineKind kind);

// Colour &HBBGGRR as red, green, blue.
inline int bgrRed(unsigned c) { return static_cast<int>(c & 0xFF); }
inline int bgrGreen(unsigned c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int bgrBlue(unsigned c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace vok
