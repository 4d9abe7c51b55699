/*
 * Works out the grid's cell texts, marked ranges and font sizes from the record store, without
 * touching a widget. gridMouseMark only computes a block in grid coordinates; writing a range into
 * the store is the separate step storeGridRange, which also clears the pending operation. Grid
 * columns are item numbers plus one, so column 1 is item 0 and column 0 holds the record numbers.
 */
#include "views/GridLogic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

}  // namespace

QString gridCell(const Program& p, const Bytes& record, int i) { return trimHalfBlanks(itemText(p, record, i)); }

QString gridRecNo(int64_t r) { return numText(static_cast<long long>(r)); }

int gridFontSize(int recLen) { return recLen > 256 ? 5 : 8; }

bool gridTooLarge(const Program& p) { return p.store.recordCount() > kGridMaxRecords; }

QString gridLabelText(Program& p) {
  const RecordStore& s = p.store;
  const QString t = getItemC(p, s.curItem);
  const int w = s.layout.itemWidth[static_cast<size_t>(s.curItem)];
  // The slashes must fill the whole width: with a width of 4, four slashes become four blanks,
  // while a real "1/2" passes through unchanged.
  if (w > 0 && t == QString(w, QLatin1Char('/'))) return QString(w, QLatin1Char(' '));
  return t;
}

std::optional<GridMark> gridMouseMark(const Program& p, const GridBlock& sel, Qt::KeyboardModifiers mods) {
  const RecordStore& s = p.store;
  const int64_t n = s.recordCount();
  if (n < 1) return std::nullopt;
  GridMark m;
  m.block.firstRow = std::clamp<int64_t>(std::min(sel.firstRow, sel.lastRow), 1, n);
  m.block.lastRow = std::clamp<int64_t>(std::max(sel.firstRow, sel.lastRow), 1, n);
  // A drag into the number column is pulled to column 1. With an itemCount of 10 the columns run
  // 1..11, and a drag from 6 back to 3 becomes 3..6.
  m.block.firstCol = std::clamp(std::min(sel.firstCol, sel.lastCol), 1, s.layout.itemCount + 1);
  m.block.lastCol = std::clamp(std::max(sel.firstCol, sel.lastCol), 1, s.layout.itemCount + 1);
  const Qt::KeyboardModifiers k = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // The comparison is exact, so Shift or a combination such as Ctrl+Alt matches no branch:
  // changeMode stays false and the clamped block goes back unwidened.
  if (k == Qt::NoModifier) {
    m.changeMode = true;
    m.rangeMode = 1;
  } else if (k == Qt::ControlModifier) {
    m.changeMode = true;
    m.rangeMode = 2;
    m.block.firstCol = 1;
    m.block.lastCol = s.layout.itemCount + 1;
  } else if (k == Qt::AltModifier) {
    m.changeMode = true;
    m.rangeMode = 3;
    m.block.firstRow = 1;
    m.block.lastRow = n;
  }
  return m;
}

void storeGridRange(Program& p, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem) {
  RecordStore& s = p.store;
  s.rangeFirstREC = std::min(firstREC, lastREC);
  s.rangeLastREC = std::max(firstREC, lastREC);
  s.rangeFirstItem = std::min(firstItem, lastItem);
  s.rangeLastItem = std::max(firstItem, lastItem);
  p.opMode.clear();
}

FontStep fontStep(double current, bool larger) {
  static constexpr std::array<double, 12> kSizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 48, 72};
  const double s = std::abs(current);
  FontStep r;
  if (larger) {
    if (s == 48) {
      r.refused = true;
      return r;
    }
    for (size_t i = 0; i + 1 < kSizes.size(); ++i)
      if (kSizes[i] > s) {
        // From 8 the first greater entry is 9, which gives 10; from 20 it is 24, which gives 48.
        r.size = kSizes[i + 1];
        return r;
      }
    return r;
  }
  if (s <= 8) {
    r.refused = true;
    return r;
  }
  // Stopping at 1 keeps i - 1 inside the table and the unsigned index from wrapping. From 12 the
  // first smaller entry is 11, which gives 10.
  for (size_t i = kSizes.size() - 2; i >= 1; --i)
    if (kSizes[i] < s) {
      r.size = kSizes[i - 1];
      return r;
    }
  return r;
}

}  // namespace vok
