/*
 * Changes the shape of the open data file by widening one item or inserting a blank one. changeF
 * and insF each build the new layout in a copy, have mayRewrite check it, save the current record
 * and let rewriteRecords write every record anew. Only after that succeeds does reopenAfter adopt
 * the copy and show the file again, so a refusal or a failed rewrite leaves the store's layout as
 * it was.
 */
#include "postal/AddressItem.h"

#include <cerrno>

#include "design/ShapeCommon.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/RewritePass.h"

namespace vok {
namespace {

using restructure::startOf;
using restructure::widthOf;
using shape::isRight;

// The checks before any rewrite; false when refused (heard).
AddressItemEnd mayRewrite(Program& p, int newTotal) {
  RecordStore& s = p.store;
  s.recClassSave = s.recClass;
  p.dlgResult.clear();
  // The limit is tested on the record class of the new total width, before the file itself is
  // asked about, so a layout that is too wide ends as Over even when the file is read-only.
  if (recClassFor(newTotal) > s.recClassMax) {
    p.msgOK(kRecordLimitText, QStringLiteral("警告"));
    p.dlgResult = QStringLiteral("over");
    return AddressItemEnd::Over;
  }
  if (!mayStartWholeFileOp(p) || !checkWritable(p)) return AddressItemEnd::Refused;
  return AddressItemEnd::Done;
}

// Rewrites every record of file 1 in the shape of newL: item `changed` is
// the old item `from`'s trimmed text fitted to its new width (blanks when
// `from` is -1); every other item keeps its bytes as they stand.
bool rewriteRecords(Program& p, const ItemLayout& newL, int changed, int from) {
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const int oldLen = s.recLen, newClass = recClassFor(newL.totalWidth());
  const size_t before = startOf(L, changed);  // bytes ahead of the item, in both shapes
  // The old bytes from before to after are what the new cell replaces. With 7 bytes ahead of a
  // 20-byte item widened to 40, before is 7 and after is 27: 7 bytes are copied, 40 fitted, and
  // the rest follows from byte 27. For an insertion both are equal, so no old byte is dropped.
  const size_t after = from < 0 ? before : startOf(L, from) + widthOf(L, from);
  const size_t oldEnd = static_cast<size_t>(L.totalWidth());
  RewriteSpec spec;
  spec.layout = &newL;
  spec.memo = &L.memo;
  spec.newClass = newClass;
  spec.oldLen = oldLen;
  return rewriteFile1(p, spec, [&](const char* rec, Bytes& out) {
           const std::string_view r(rec, static_cast<size_t>(oldLen));
           out.assign(r.substr(0, before));
           const std::string_view cell =
               from < 0 ? std::string_view() : shape::trimmed(r.substr(before, after - before));
           out += fitJustify(cell, newL.itemWidth[static_cast<size_t>(changed)], isRight(newL, changed));
           // The copy stops at the old items' total width, which leaves out what the record holds
           // beyond its items.
           out.append(r.substr(after, oldEnd - after));
         }) == RewriteEnd::Done;
}

// The file open again in its new shape and the main window shown on it.
void reopenAfter(Program& p, const ItemLayout& newL, bool readAnew) {
  RecordStore& s = p.store;
  SpeechOff quiet(p);
  restructure::adoptLayout(p, newL, recClassFor(newL.totalWidth()), readAnew);
  reopenFile1(p);
  // With no operation under way the view starts over at record 1, item 0. Otherwise the place is
  // kept, unless the item number is past the last one. opMode is cleared only at the end because
  // the title depends on it too.
  if (p.opMode.isEmpty()) {
    s.curItem = 0;
    placeCursor(p, 1, RecordRule::Existing);
    if (s.recordCount() > 0) s.recBuf(0) = getREC(p, 1);
  } else if (s.curItem > s.layout.itemCount) {
    s.curItem = 0;
  }
  loadWIN(p, s.curREC);
  p.dispItemInfo(s.curREC, s.curItem, QString());
  p.mainWindow->layoutChanged();
  p.dispREC(s.curItem);
  p.mainWindow->focusInputBox();
  if (p.opMode.isEmpty()) p.setTitle();
  p.opMode.clear();
  p.noChangeTalk = 0;
}

}  // namespace

AddressItemEnd changeF(Program& p, int item, int width) {
  RecordStore& s = p.store;
  ItemLayout newL = s.layout;
  const size_t k = static_cast<size_t>(item);
  // Cleared ahead of the early return, so that an "over" from an earlier call is not taken for
  // this one's.
  p.dlgResult.clear();
  if (item < 0 || item > newL.itemCount || newL.itemWidth[k] >= width) return AddressItemEnd::Done;
  newL.itemWidth[k] = width;
  newL.computeStarts();
  if (const AddressItemEnd e = mayRewrite(p, newL.totalWidth()); e != AddressItemEnd::Done) return e;
  saveREC(p);
  BusyScope busy(p);
  if (!rewriteRecords(p, newL, item, item)) return AddressItemEnd::Failed;
  reopenAfter(p, newL, false);
  return AddressItemEnd::Done;
}

AddressItemEnd insF(Program& p, int position, int width) {
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  // Position itemCount + 1 is allowed and puts the new item after the last.
  if (position < 0 || position > L.itemCount + 1 || L.itemCount + 1 >= kMaxItems) {
    beep();
    return AddressItemEnd::Refused;
  }
  ItemLayout newL = L;
  newL.itemCount = L.itemCount + 1;
  // Reads from the old layout and writes to the copy. With 3 items and position 2, old item 3
  // becomes 4 and old item 2 becomes 3.
  for (int i = newL.itemCount; i > position; --i) {
    const size_t to = static_cast<size_t>(i), src = static_cast<size_t>(i - 1);
    newL.itemName[to] = L.itemName[src];
    newL.itemLR[to] = L.itemLR[src];
    newL.itemWidth[to] = L.itemWidth[src];
  }
  const size_t k = static_cast<size_t>(position);
  newL.itemName[k] = kAddressItemName;
  newL.itemLR[k] = QStringLiteral("L");
  newL.itemWidth[k] = width;
  newL.computeStarts();
  if (const AddressItemEnd e = mayRewrite(p, newL.totalWidth()); e != AddressItemEnd::Done) return e;
  saveREC(p);
  BusyScope busy(p);
  if (!rewriteRecords(p, newL, position, -1)) return AddressItemEnd::Failed;
  // The entry list moves up in step with the items, and the new item gets 0. It is stored only
  // after the rewrite has succeeded, since the old numbers still hold if it fails.
  std::vector<int> entry = s.entryItem;
  for (int i = newL.itemCount; i > position; --i) entry[static_cast<size_t>(i)] = s.entryItem[static_cast<size_t>(i - 1)];
  entry[k] = 0;
  s.entryItem = entry;
  reopenAfter(p, newL, true);
  return AddressItemEnd::Done;
}

}  // namespace vok
