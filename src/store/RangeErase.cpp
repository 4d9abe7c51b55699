#include "store/RangeErase.h"

#include <algorithm>

#include "editing/EditingPort.h"
#include "platform/Beep.h"
#include "store/DataFile.h"
#include "store/RecordWriter.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"

namespace vok {

void eraseRange(Program& p, int64_t& firstREC, int64_t& lastREC, int& firstItem, int& lastItem) {
  if (!mayStartWholeFileOp(p)) return;
  // The records are blanked in place: no new file, so the folder need not
  // be writable.
  if (!checkWritable(p, false)) return;
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const int64_t lo = std::max<int64_t>(1, std::min(firstREC, lastREC)), hi = std::max(firstREC, lastREC);
  const int loItem = std::max(0, std::min(firstItem, lastItem));
  const int hiItem = std::min(L.itemCount, std::max(firstItem, lastItem));
  // A block with no cell in the file erases nothing, so it must not replace
  // the clip file either.
  if (loItem > hiItem || lo > hi || lo > s.recordCount()) {
    beep();
    return;
  }
  BusyScope busy(p);

  // The block goes to the clip file first, so that it can be pasted back.
  s.rangeFirstREC = lo;
  s.rangeLastREC = hi;
  s.rangeFirstItem = loItem;
  s.rangeLastItem = hiItem;
  if (s.rangeMode == 0) s.rangeMode = 1;
  p.editing->copyRangeToClip(p);
  if (!stopRequested(p)) {
    showProgress(p, QStringLiteral("消去中"));
    s.recLen = 256 * s.recClass;
    const int64_t last = std::min(hi, s.recordCount());
    const size_t text = static_cast<size_t>(s.recLen - 2);
    // The percentage is the record number over the block's last record.
    StepProgress progress(p, hi);
    Bytes rec;
    // A stop writes the records blanked before it first.
    RecordWriter out(p, s.file1);
    for (int64_t r = lo; r <= last; ++r) {
      if (!progress.step(r)) break;  // records already blanked stay blanked
      if (!getREC(p, s.file1, r, rec)) break;
      rec.resize(std::max(rec.size(), text), ' ');
      for (int i = loItem; i <= hiItem; ++i)
        std::fill_n(rec.begin() + static_cast<std::ptrdiff_t>(restructure::startOf(L, i)), restructure::widthOf(L, i), ' ');
      rec.resize(text);
      rec += "\r\n";
      if (!out.put(r, rec)) break;
    }
    out.flush();
    closeProgress(p);
  }
  restructure::clearRange(s);
  p.setTitle();
  p.refreshALL(0);
}

}  // namespace vok
