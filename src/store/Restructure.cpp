/*
 * Changes the number or order of items in the open data file by building a second layout in
 * memory, then passing every record through a callback that cuts and rejoins its bytes to match.
 * The three operations share one path: refusals first, then the rewrite, and only when that
 * reports Done is the new layout adopted, the file reopened and the screen redrawn. While the
 * callbacks run, the store still holds the old layout, which is where they take their byte offsets
 * from.
 */
#include "store/Restructure.h"
#include "app/OpMode.h"

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/Beep.h"
#include "speech/DialogPort.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/RewritePass.h"
#include "store/TextHelpers.h"
#include "views/ViewsPort.h"

namespace vok {

using restructure::startOf;
using restructure::widthOf;

namespace {

// Leaves itemStart alone, since a start depends on all widths before it; callers set itemCount and
// then run computeStarts().
void copyItem(ItemLayout& to, int j, const ItemLayout& from, int i) {
  size_t a = static_cast<size_t>(j), b = static_cast<size_t>(i);
  to.itemName[a] = from.itemName[b];
  to.itemLR[a] = from.itemLR[b];
  to.itemWidth[a] = from.itemWidth[b];
}

// The common start of an item insertion or deletion: no other operation
// running, the ends in order, the first item one of the layout's.
bool startItemOp(Program& p, int& first, int& last) {
  if (!mayStartWholeFileOp(p)) return false;
  if (first > last) swapV(first, last);
  // last is not checked: an insertion uses it only for the count, and killItems clips it to the
  // last item.
  if (first < 0 || first > p.store.layout.itemCount) {
    beep();
    return false;
  }
  return true;
}

}  // namespace

void insItems(Program& p, int& first, int& last) {
  if (!startItemOp(p, first, last)) return;
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const int n = last - first + 1;
  // Set before the width check that reads it. Class 1 gives 256, so old widths plus new blanks may
  // reach 253 at most.
  s.recLen = 256 * s.recClass;
  // The byte before the CR LF is never filled by an insertion.
  if (L.totalWidth() + n + 1 > s.recLen - 2) {
    beep();
    p.msgOK(QStringLiteral("項目幅の合計が") + numText(static_cast<long long>(s.recLen)) +
                QStringLiteral("を越えるためこれ以上指定の項目を挿入できません"),
            QStringLiteral("項目挿入不可能"));
    return;
  }
  // itemCount is the last item's number, counting from 0: with 250, five more items pass and six
  // are refused.
  if (L.itemCount + n > 255) {
    beep();
    p.msgOK(QStringLiteral("項目数が256を越えるためこれ以上指定の項目を挿入できません"), QStringLiteral("項目挿入不可能"));
    return;
  }
  if (!checkWritable(p)) return;
  BusyScope busy(p);

  ItemLayout newL;
  int j = 0;
  for (int i = 0; i <= L.itemCount; ++i) {
    if (i == first) {
      for (int k = 0; k < n; ++k, ++j) {
        newL.itemName[static_cast<size_t>(j)] = QStringLiteral("追加項目") + QString::number(j);
        newL.itemLR[static_cast<size_t>(j)] = QStringLiteral("L");
        newL.itemWidth[static_cast<size_t>(j)] = 1;
      }
    }
    copyItem(newL, j++, L, i);
  }
  newL.itemCount = j - 1;
  newL.computeStarts();

  const size_t pos = startOf(L, first);
  const size_t text = static_cast<size_t>(s.recLen - 2);
  RewriteSpec spec;
  spec.layout = &newL;
  // With widths 5, 10, 20 and two items put in at item 1, a 254-byte text becomes 5 bytes, 2
  // blanks and the next 247. The two bytes lost at the end lie past the last item, as the width
  // check ensured.
  const RewriteEnd done = rewriteFile1(p, spec, [&](const char* rec, Bytes& out) {
    out.append(rec, pos);
    out.append(static_cast<size_t>(n), ' ');
    out.append(rec + pos, text - pos - static_cast<size_t>(n));
  });
  if (done != RewriteEnd::Done) return;
  // The entry marks stay with the item numbers.
  restructure::adoptLayout(p, newL, s.recClass, true);
  // Comes after the adoption because the record length is taken from the new class, and before the
  // window is loaded from the file.
  reopenFile1(p);
  loadWIN(p, s.curREC);
  p.dispREC(s.curItem);
  p.dispItemInfo(s.curREC, s.curItem, QString());
  p.views->gridLayout();
}

void killItems(Program& p, int& first, int& last) {
  if (!startItemOp(p, first, last)) return;
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const int hi = std::min(last, L.itemCount);
  // A layout without items is no layout: nothing would read it back.
  if (first == 0 && hi == L.itemCount) {
    beep();
    p.msgOK(QStringLiteral("すべての項目を削除することはできません。"), QStringLiteral("項目の削除"));
    return;
  }
  if (!checkWritable(p)) return;
  BusyScope busy(p);
  s.recClassSave = s.recClass;

  ItemLayout newL;
  std::vector<int> entry(kMaxItems, 0);
  int j = 0;
  for (int i = 0; i <= L.itemCount; ++i) {
    if (i >= first && i <= hi) continue;
    copyItem(newL, j, L, i);
    // Here the entry marks travel with their items, unlike in an insertion; slots past the new
    // last item stay 0.
    entry[static_cast<size_t>(j)] = s.entryItem[static_cast<size_t>(i)];
    ++j;
  }
  newL.itemCount = j - 1;
  newL.computeStarts();
  // The record may shrink: a total width cut from 300 to 200 goes from class 2 to class 1.
  const int newClass = recClassFor(newL.totalWidth());

  const size_t a = startOf(L, first), b = startOf(L, hi) + widthOf(L, hi);
  const size_t oldText = static_cast<size_t>(s.recLen - 2);
  RewriteSpec spec;
  spec.layout = &newL;
  spec.newClass = newClass;
  // Deleting item 1 of widths 5, 10, 20 gives a = 5 and b = 15, so bytes 5 to 14 drop out and the
  // rest closes up.
  const RewriteEnd done = rewriteFile1(p, spec, [&](const char* rec, Bytes& out) {
    out.append(rec, a);
    out.append(rec + b, oldText - b);
  });
  if (done != RewriteEnd::Done) return;
  restructure::adoptLayout(p, newL, newClass, true);
  s.entryItem = entry;
  reopenFile1(p);
  if (s.curItem > s.layout.itemCount) s.curItem = s.layout.itemCount;
  p.refreshALL(0);
  p.views->gridLayout();
}

void moveItems(Program& p, int& first, int& last, int dest) {
  if (!mayStartWholeFileOp(p)) return;
  if (!checkWritable(p)) return;
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const int lo = std::min(first, last), hi = std::max(first, last);
  // A dest inside the block must be refused: the loop below skips those items, so the block would
  // never be put into order and would be lost.
  if (lo < 0 || hi > L.itemCount || dest < 0 || dest > L.itemCount || (dest >= lo && dest <= hi)) {
    beep();
    return;
  }
  BusyScope busy(p);

  // order[j] is the old number of the item that becomes j. Moving 1..2 in front of 4 among items
  // 0..4 gives 0, 3, 1, 2, 4.
  std::vector<int> order;
  for (int i = 0; i <= L.itemCount; ++i) {
    if (i >= lo && i <= hi) continue;
    if (i == dest)
      for (int k = lo; k <= hi; ++k) order.push_back(k);
    order.push_back(i);
  }
  ItemLayout newL;
  for (size_t j = 0; j < order.size(); ++j) copyItem(newL, static_cast<int>(j), L, order[j]);
  newL.itemCount = L.itemCount;
  newL.computeStarts();

  p.opMode = OpMode::work;
  RewriteSpec spec;
  spec.layout = &newL;
  spec.progressMessage = QStringLiteral("項目移動中");
  // Only the items' own bytes are copied, not what follows the last item. The total width is
  // unchanged, so the class stays.
  const RewriteEnd done = rewriteFile1(p, spec, [&](const char* rec, Bytes& out) {
    for (int i : order) out.append(rec + startOf(L, i), widthOf(L, i));
  });
  if (done == RewriteEnd::Done) {
    restructure::adoptLayout(p, newL, s.recClass, true);
    reopenFile1(p);
    p.dialogs->announceResult(p, numText(static_cast<long long>(hi - lo + 1)) + QStringLiteral("項目移動完了。"));
    if (p.talkLevel != 0) waitSec(1.5);
  }
  // The common end, also after a stop or a failure.
  p.msgVar[0] = 0;
  restructure::clearRange(s);
  s.layout.computeStarts();
  p.setTitle();
  p.opMode.clear();
  p.refreshALL(0);
  p.views->gridLayout();
}

}  // namespace vok
