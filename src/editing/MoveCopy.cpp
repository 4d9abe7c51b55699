#include "editing/MoveCopy.h"

#include <algorithm>
#include <vector>

#include "app/OpMode.h"
#include "mainwindow/RangeMarks.h"
#include "platform/Beep.h"
#include "platform/Codec.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/RecordOps.h"
#include "store/Restructure.h"
#include "store/Rewrite.h"
#include "views/ViewsPort.h"

namespace vok {
namespace {

Bytes trimHalfBlankBytes(const Bytes& b) {
  const size_t a = b.find_first_not_of(' ');
  if (a == Bytes::npos) return {};
  return b.substr(a, b.find_last_not_of(' ') - a + 1);
}

// A record as it goes back to the file: its text and CR LF.
void closeRecord(const Program& p, Bytes& row) {
  const size_t n = static_cast<size_t>(p.store.recLen);
  row.resize(n - 2, ' ');
  row += "\r\n";
}

// The value of one source cell put into a target item: cut by whole
// characters to the target's width, then justified by its mark.
void putValue(const Program& p, Bytes& row, int item, const Bytes& value) {
  const int width = p.store.layout.itemWidth[static_cast<size_t>(item)];
  Bytes b = value;
  b.resize(static_cast<size_t>(sjisFitLen(b, width)));
  storeItemBytes(p, row, item, b);
}

void blankCell(const Program& p, Bytes& row, int item) {
  storeItemBytes(p, row, item, Bytes(static_cast<size_t>(p.store.layout.itemWidth[static_cast<size_t>(item)]), ' '));
}

const QString kOverlap = QStringLiteral("移動点と移動項目範囲と重なっています");
const QString kOverlapTitle = QStringLiteral("移動点の再設定");

// The end of a carried-out operation: the view follows the cursor.
void closing(Program& p) {
  RecordStore& s = p.store;
  loadWIN(p, s.curREC);
  cancelRange(p);
  p.views->gridLayout();
  p.clearInputBox(true);
}

}  // namespace

QString moveCopyWords(const QString& opMode) {
  if (opMode == OpMode::moveitem) return QStringLiteral("項目の移動実行中．．．．");
  if (opMode == OpMode::moverecord) return QStringLiteral("記録の移動実行中．．．．");
  if (opMode == OpMode::copy) return QStringLiteral("ｺﾋﾟｰ実行中．．．．");
  if (opMode == OpMode::move) return QStringLiteral("ﾃﾞｰﾀ移動実行中．．．．");
  return {};
}

bool copyBlock(Program& p, bool move) {
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  const int64_t n = s.recordCount();
  const int itemCount = s.layout.itemCount;
  // A block marked in either direction is the same block.
  const int64_t r0 = std::max<int64_t>(1, std::min(s.rangeFirstREC, s.rangeLastREC));
  const int64_t r1 = std::min(n, std::max(s.rangeFirstREC, s.rangeLastREC));
  const int i0 = std::max(0, std::min(s.rangeFirstItem, s.rangeLastItem));
  const int i1 = std::min(itemCount, std::max(s.rangeFirstItem, s.rangeLastItem));
  const int64_t dr = s.curREC - r0;
  const int di = s.curItem - i0;
  if (r0 > r1 || i0 > i1) return true;

  // The source cells of a row whose target cell exists.
  std::vector<int> items;
  for (int i = i0; i <= i1; ++i)
    if (i + di >= 0 && i + di <= itemCount) items.push_back(i);

  // Rows are taken in the order in which no source row is written before it
  // has been read: from the top when the target lies above, from the bottom
  // when it lies below.
  std::vector<int64_t> rows;
  for (int64_t r = r0; r <= r1; ++r)
    if (r + dr >= 1 && r + dr <= n) rows.push_back(r);
  if (dr > 0) std::reverse(rows.begin(), rows.end());

  std::vector<Bytes> values(items.size());
  for (int64_t r : rows) {
    const int64_t t = r + dr;
    Bytes src;
    if (!getREC(p, s.file1, r, src)) src = Bytes(static_cast<size_t>(s.recLen), ' ');
    for (size_t k = 0; k < items.size(); ++k) values[k] = trimHalfBlankBytes(itemBytes(p, src, items[k]));
    if (move)
      for (int i : items) blankCell(p, src, i);
    Bytes dst;
    if (t == r) {
      dst = src;
    } else {
      if (move) {
        closeRecord(p, src);
        if (!putREC(p, r, src)) return false;
      }
      if (!getREC(p, s.file1, t, dst)) dst = Bytes(static_cast<size_t>(s.recLen), ' ');
    }
    for (size_t k = 0; k < items.size(); ++k) putValue(p, dst, items[k] + di, values[k]);
    closeRecord(p, dst);
    if (!putREC(p, t, dst)) return false;
  }
  return true;
}

bool pointOnBlock(const Program& p) {
  const RecordStore& s = p.store;
  const bool items = p.opMode == OpMode::moveitem;
  if (!items && p.opMode != OpMode::moverecord) return false;
  const int64_t lo = items ? std::min(s.rangeFirstItem, s.rangeLastItem) : std::min(s.rangeFirstREC, s.rangeLastREC);
  const int64_t hi = items ? std::max(s.rangeFirstItem, s.rangeLastItem) : std::max(s.rangeFirstREC, s.rangeLastREC);
  return s.destREC >= lo && s.destREC <= hi;
}

MoveCopyResult doMoveCopy(Program& p) {
  RecordStore& s = p.store;
  const QString mode = p.opMode;
  const bool items = mode == OpMode::moveitem;
  if (items || mode == OpMode::moverecord) {
    if (pointOnBlock(p)) {
      beep();
      p.msgOK(kOverlap, kOverlapTitle);
      return MoveCopyResult::Overlap;
    }
    if (!mayStartWholeFileOp(p) || !checkWritable(p)) return MoveCopyResult::Refused;
    saveREC(p);
    if (items) {
      int first = s.rangeFirstItem, last = s.rangeLastItem;
      moveItems(p, first, last, static_cast<int>(s.destREC));
    } else {
      int64_t first = s.rangeFirstREC, last = s.rangeLastREC;
      moveRECs(p, first, last, s.destREC);
    }
    // A stop leaves the file as it was and ends the operation all the same.
    p.msgVar[0] = 0;
    closing(p);
    return MoveCopyResult::Done;
  }
  if (mode == OpMode::copy || mode == OpMode::move) {
    if (refuseWhenBusy(p) || !checkWritable(p, false)) return MoveCopyResult::Refused;
    // What the user typed last is in the file before the block is read.
    saveREC(p);
    if (!copyBlock(p, mode == OpMode::move)) {
      loadWIN(p, s.curREC);
      p.dispREC(s.curItem);
      return MoveCopyResult::Failed;
    }
    closing(p);
    return MoveCopyResult::Done;
  }
  p.views->gridLayout();
  p.clearInputBox(true);
  return MoveCopyResult::NotPending;
}

}  // namespace vok
