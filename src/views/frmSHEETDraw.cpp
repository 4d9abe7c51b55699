/*
 * Works out, in twips and without touching a widget, where the sheet's entry cell, canvas, number
 * column, lines and texts go. computeSheetDraw reads the record window and item layout from the
 * Program and the window's geometry from a SheetFrame, and returns a SheetDraw to apply. The entry
 * cell stays where it is: the canvas is shifted until the current cell lies under it. sheetOutline
 * uses the same column and row arithmetic, so its rectangles fit the drawn cells.
 */
#include "views/frmSHEETDraw.h"
#include "app/OpMode.h"

#include <algorithm>

#include "store/Cursor.h"
#include "store/Items.h"
#include "views/ViewsPort.h"

namespace vok {
namespace {

bool rowHasText(const Bytes& row, int len) {
  int n = std::min<int>(len, static_cast<int>(row.size()));
  for (int i = 0; i < n; ++i)
    if (row[static_cast<size_t>(i)] != ' ') return true;
  return false;
}

}  // namespace

SheetDraw computeSheetDraw(Program& p, int item, const SheetFrame& f) {
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const int charW = p.charW, rowH = p.rowH;
  item = std::clamp(item, 0, kMaxItems - 1);
  const auto at = [](const std::vector<int>& v, int i) { return v[static_cast<size_t>(i)]; };

  SheetDraw d;
  placeCursor(p, s.curREC, RecordRule::AtLeastFirst);
  const int64_t n = s.recordCount();
  const bool emptyFile = s.file1.size() <= 0;

  d.numbersVisible = f.numbersShown;
  d.pic4Height = rowH;
  d.pic4Width = f.pic3Width;
  d.pic4Top = f.pic2Top;
  d.pic4Left = f.pic3Left;

  d.pic2Height = rowH;
  d.pic2Width = at(L.itemWidth, item) * charW;
  d.line1 = {d.pic2Width - 10, 3, d.pic2Width - 10, f.windowHeight + 3};
  d.line2 = {10, d.pic2Height - 10, d.pic2Width + 10, d.pic2Height - 10};

  // itemStart counts byte columns from 1 and itemCount is the last valid index, so start + width
  // lies one column past the last item's right edge.
  const int recordRight = (at(L.itemStart, L.itemCount) + at(L.itemWidth, L.itemCount)) * charW;
  const int curRow = static_cast<int>(s.curREC - s.winTop);
  d.line5 = {f.line5X1, (curRow + 1) * rowH, recordRight, (curRow + 1) * rowH};
  const int colLeft = (at(L.itemStart, item) - 1) * charW;
  d.line6 = {colLeft, 0, colLeft, f.pic1Height};

  // With itemStart 11 and charW 100, colLeft is 1000; an entry cell at 3000 puts the canvas at
  // 2000, and the item's column meets the cell.
  d.pic1Left = f.pic2Left - colLeft;
  d.pic1Width = recordRight;

  const bool onNew = s.curREC > n;
  int h;
  if (n == 0) {
    h = rowH + 10;
  } else if (s.winTop + s.winSize - 1 <= n) {
    h = (onNew ? s.winSize + 1 : s.winSize) * rowH + 100;
  } else {
    // The file ends inside the window: winTop 5 and n 12 give 8 rows, or 9 when the cursor stands
    // on the new record 13.
    h = static_cast<int>(onNew ? n - s.winTop + 2 : n - s.winTop + 1) * rowH + 100;
  }
  d.pic1Height = h;
  d.pic3Height = h;
  d.line3Y2 = h - 10;

  d.pic1Top = f.pic2Top - curRow * rowH;
  d.pic3Top = d.pic1Top;
  d.pic3Left = 240;

  // While a range mode is on, the field stays unset, so the cell's visibility is left alone.
  if (s.rangeMode == 0) d.pic2Visible = true;
  d.pic2Back = 0xFFC0C0;
  if (!emptyFile) d.pic2Text = getItemC(p, item);
  d.pic4Text = QString::number(s.curREC);

  for (int i = 1; i <= s.winSize; ++i) {
    int64_t r = s.winTop + i - 1;
    if (r > n) break;
    d.numbers.push_back({1, 1 + (i - 1) * rowH, QString::number(r)});
  }

  const int textLen = s.recLen - 2;
  for (int i = 1; i <= s.winSize; ++i) {
    int64_t r = s.winTop + i - 1;
    const Bytes& row = s.recBuf(i);
    bool draw = false, last = false;
    if (r <= n) {
      draw = true;
    } else if (r == n + 1 && s.curREC == n + 1) {
      // The row after the last record is drawn only once something other than blanks is in it, and
      // it ends the loop.
      draw = rowHasText(row, textLen);
      last = true;
    } else {
      break;
    }
    if (draw) {
      for (int j = 0; j <= L.itemCount; ++j)
        // An undecodable byte is drawn as one narrow "?", so that the columns
        // after it stay in place.
        d.cells.push_back({(at(L.itemStart, j) - 1) * charW, (i - 1) * rowH, sjisToText(itemBytes(p, row, j), u'?')});
    }
    if (last) break;
  }

  placeCursor(p, s.curREC, RecordRule::AtLeastFirst);
  d.keepFocus = p.opMode == OpMode::chfln;
  return d;
}

}  // namespace vok

namespace vok {

std::optional<SheetRect> sheetOutline(const Program& p, const MarkRequest& m, OutlineKind kind) {
  const RecordStore& s = p.store;
  const int64_t T = s.winTop, N = s.winSize, F = m.firstREC, L = m.lastREC;
  // Rows are counted from winTop: with T 5, N 10, a block 3 to 8 starts at the top edge and is 8 -
  // 5 + 1 = 4 rows high.
  if (F >= T + N) return std::nullopt;
  const int rowH = p.rowH, charW = p.charW;
  const auto start = [&](int i) { return s.layout.itemStart[static_cast<size_t>(std::clamp(i, 0, kMaxItems - 1))]; };
  const auto width = [&](int i) { return s.layout.itemWidth[static_cast<size_t>(std::clamp(i, 0, kMaxItems - 1))]; };
  SheetRect r;
  r.top = F >= T ? static_cast<int>((F - T) * rowH) : 0;
  if (F >= T)
    r.height = static_cast<int>((L - F + 1) * rowH);
  else if (L < T)
    r.height = 0;
  else if (L <= T + N - 1)
    r.height = static_cast<int>((L - T + 1) * rowH);
  else
    r.height = static_cast<int>(N * rowH);
  r.left = (start(m.firstItem) - 1) * charW;
  r.width = (start(m.lastItem) + width(m.lastItem) - 1) * charW - (start(m.firstItem) - 1) * charW + 10;
  if (kind == OutlineKind::Move) {
    // A bar just inside the point's top edge (records) or left edge (items).
    r.top += 20;
    r.left += 20;
    // A block that starts above the window keeps its cut height here instead of becoming a bar.
    if (s.rangeMode == 2 && F >= T) r.height = 30;
    if (s.rangeMode == 3) r.width = 30;
  }
  return r;
}

}  // namespace vok
