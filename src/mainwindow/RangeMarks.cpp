/*
 * Turns a marked range and the point of a pending move or copy into mark requests for the views.
 * Each request passes through markBounds, which sorts and limits the bounds, and then gets its
 * colour. rangeOp picks the marks from rangeMode and opMode and reads the range, destREC and the
 * cursor from the record store; rangeReset and cancelRange empty the range there. showSelection
 * may write corrected bounds back to its caller, while the two draw functions work on copies.
 */
#include "mainwindow/RangeMarks.h"

#include <algorithm>

#include "app/OpMode.h"
#include "editing/EditingPort.h"
#include "mainwindow/Redisplay.h"
#include "views/ViewsPort.h"

namespace vok {
namespace {

// Sheet view with the block starting below the record window: nothing is
// drawn there, and the caller's values take the corrected bounds.
bool startsBelowWindow(const Program& p, const MarkRequest& m) {
  return p.dispMode == 0 && m.firstREC >= p.store.winTop + p.store.winSize;
}

void writeBack(const MarkRequest& m, int64_t& firstREC, int64_t& lastREC, int& firstItem, int& lastItem) {
  firstREC = m.firstREC;
  lastREC = m.lastREC;
  firstItem = m.firstItem;
  lastItem = m.lastItem;
}

// The view, then the status fields for the cursor.
void statusAfterMarks(Program& p) {
  const RecordStore& s = p.store;
  p.dispREC(s.curItem);
  p.dispItemInfo(s.curREC, s.curItem, QString());
}

}  // namespace

unsigned rangeColour(int rangeMode) { return rangeMode == 1 ? kBlockColour : kWholeColour; }

MarkRequest markBounds(const Program& p, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem) {
  const RecordStore& s = p.store;
  MarkRequest m;
  m.firstREC = std::min(firstREC, lastREC);
  m.lastREC = std::max(firstREC, lastREC);
  m.firstItem = std::min(firstItem, lastItem);
  m.lastItem = std::max(firstItem, lastItem);
  // Tested after sorting, so a 0 on either side collapses the pair: 0 and 5 become 1 and 1, not 1
  // and 5.
  if (m.firstREC == 0) m.firstREC = m.lastREC = 1;
  if (m.lastItem > s.layout.itemCount) m.lastItem = s.layout.itemCount;
  const int64_t count = s.recordCount();
  // An empty file has no last record to limit to; a limit of 0 would fall below record 1.
  if (count > 0 && m.lastREC > count) m.lastREC = count;
  // Item numbers index the layout: never outside it.
  m.firstItem = std::clamp(m.firstItem, 0, kMaxItems - 1);
  m.lastItem = std::clamp(m.lastItem, 0, kMaxItems - 1);
  return m;
}

void showSelection(Program& p, int64_t& firstREC, int64_t& lastREC, int& firstItem, int& lastItem, unsigned colour) {
  MarkRequest m = markBounds(p, firstREC, lastREC, firstItem, lastItem);
  m.colour = colour;
  p.views->showSelection(m);
  // rangeOp passes the store's own range fields, so this can sort the marked range itself: 8 to 5
  // becomes 5 to 8.
  if (p.dispMode != 0 || startsBelowWindow(p, m)) writeBack(m, firstREC, lastREC, firstItem, lastItem);
}

void drawSelection(Program& p, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem, unsigned colour) {
  MarkRequest m = markBounds(p, firstREC, lastREC, firstItem, lastItem);
  m.colour = colour;
  p.views->drawSelection(m);
}

void drawRangeMove(Program& p, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem, unsigned colour) {
  MarkRequest m = markBounds(p, firstREC, lastREC, firstItem, lastItem);
  m.colour = colour;
  p.views->drawRangeMove(m);
}

void rangeOp(Program& p) {
  RecordStore& s = p.store;
  const bool marking = p.opMode == OpMode::HTYU;
  switch (s.rangeMode) {
    case 0:
      return;
    case 1: {
      showSelection(p, s.rangeFirstREC, s.rangeLastREC, s.rangeFirstItem, s.rangeLastItem, kBlockColour);
      // The view is redrawn before the landing block is marked. Records 3 to 5 with the cursor on
      // 10 land on 10 to 12.
      p.dispREC(s.curItem);
      // The landing block has the block's size and starts at the cursor.
      drawSelection(p, s.curREC, s.curREC + (s.rangeLastREC - s.rangeFirstREC), s.curItem,
                    s.curItem + (s.rangeLastItem - s.rangeFirstItem), kBlockTargetColour);
      p.dispItemInfo(s.curREC, s.curItem, QString());
      return;
    }
    case 2: {
      if (!marking) {
        p.dispREC(s.curItem);
        drawRangeMove(p, s.destREC, s.destREC, 0, s.layout.itemCount, kMoveTargetColour);
      }
      // The records moved lie more than half a window below the point: the
      // window centred on the point does not show them.
      const int64_t half = s.winSize / 2;
      // While marking there is no point yet: the records always show.
      if (s.rangeFirstREC > s.destREC + half && !marking) {
        // With winSize 50 and destREC 100, half is 25: a range from 126 on is hidden, one from 125
        // is shown.
        p.views->hideSelection();
      } else {
        // Whole records have no item bounds of their own; these locals take whatever showSelection
        // writes back, so the store's item fields stay as they are.
        int first = 0, last = s.layout.itemCount;
        showSelection(p, s.rangeFirstREC, s.rangeLastREC, first, last, kWholeColour);
      }
      statusAfterMarks(p);
      return;
    }
    default: {
      const int64_t count = s.recordCount();
      if (!marking) {
        p.dispREC(s.curItem);
        // For an item move destREC carries an item number, which moveItemsSetUp puts there, hence
        // the narrowing to int.
        drawRangeMove(p, 1, count, static_cast<int>(s.destREC), static_cast<int>(s.destREC), kMoveTargetColour);
      }
      int64_t first = 1, last = count;
      showSelection(p, first, last, s.rangeFirstItem, s.rangeLastItem, kWholeColour);
      statusAfterMarks(p);
      return;
    }
  }
}

void rangeReset(Program& p) {
  RecordStore& s = p.store;
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  p.views->hideSelection();
}

void cancelRange(Program& p) {
  RecordStore& s = p.store;
  // Cleared ahead of the redraw, because dispFocusStep returns early while opMode names a move or
  // copy.
  p.opMode.clear();
  p.views->hideRangeMarks();
  p.editing->closeMovePoint();
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  p.dispItemInfo(s.curREC, s.curItem, QString());
  p.dispREC(s.curItem);
  enableMainWindow(p, true);
  p.clearInputBox(true);
}

// A single cell fits neither key: record 4 with items 2 to 6 fits 96, records 4 to 9 with item 2
// fit 97.
bool rangeTotalsFit(const Program& p, int key) {
  const RecordStore& s = p.store;
  if (key == 96) return s.rangeFirstREC == s.rangeLastREC && s.rangeFirstItem != s.rangeLastItem;
  if (key == 97) return s.rangeFirstItem == s.rangeLastItem && s.rangeFirstREC != s.rangeLastREC;
  return true;
}

}  // namespace vok
