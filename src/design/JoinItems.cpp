/*
 * Joins neighbouring items by rewriting every record and then taking over a layout with fewer
 * items. joinItems() checks the request, works out the new layout aside, and has joinedBytes()
 * build the joined cell of each record during the rewrite. Only after a complete pass are the
 * layout, marks and cursor replaced and the windows redrawn.
 */
#include "design/JoinItems.h"

#include <cerrno>

#include "design/ShapeCommon.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/RewritePass.h"

namespace vok {

using restructure::startOf;
using restructure::widthOf;

// With widths 4 and 6 and cells "AB" and "CD", the text is "AB  CD" as it stands, "AB CD" with a
// blank and "ABCD" when tight, then fitted to 10 bytes.
Bytes joinedBytes(const ItemLayout& L, std::string_view rec, int f, int l, JoinOption option) {
  Bytes joined;
  int width = 0;
  for (int i = f; i <= l; ++i) {
    // Clamped because substr throws when it starts past the end; a short record gives empty cells
    // instead.
    const size_t a = std::min(startOf(L, i), rec.size());
    std::string_view cell = rec.substr(a, std::min(widthOf(L, i), rec.size() - a));
    width += L.itemWidth[static_cast<size_t>(i)];
    if (option == JoinOption::AsTheyStand) {
      joined += cell;
      joined.append(widthOf(L, i) - cell.size(), ' ');
    } else {
      joined += shape::trimmed(cell);
      if (option == JoinOption::WithBlank) joined += ' ';
    }
  }
  // For an all-blank run find_last_not_of gives npos, and npos + 1 is 0, so the whole text is
  // erased.
  if (option == JoinOption::WithBlank) joined.erase(joined.find_last_not_of(' ') + 1);
  return fitJustify(joined, width, shape::isRight(L, f));
}

QString joinedName(const ItemLayout& L, int f, int l) {
  QStringList names;
  for (int i = f; i <= l; ++i) names << L.itemName[static_cast<size_t>(i)].trimmed();
  return names.join(u'+');
}

JoinEnd joinItems(Program& p, int f, int l, const QString& name, JoinOption option,
                  const std::function<bool()>& stop) {
  if (!mayStartWholeFileOp(p)) return JoinEnd::Refused;
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  if (f < 0 || l > L.itemCount || f >= l) {
    beep();
    return JoinEnd::Refused;
  }
  if (!checkWritable(p)) return JoinEnd::Refused;
  saveREC(p);
  BusyScope busy(p);
  s.recLen = 256 * s.recClass;

  // The new layout: item f the whole run, the items after it moved down.
  const int gone = l - f;
  // The copies leave L describing the old records while the pass reads them.
  ItemLayout newL = L;
  std::vector<int> entry = s.entryItem;
  int width = 0;
  for (int i = f; i <= l; ++i) width += L.itemWidth[static_cast<size_t>(i)];
  newL.itemName[static_cast<size_t>(f)] = name;
  newL.itemWidth[static_cast<size_t>(f)] = width;
  // Joining 2..4 of items 0..6 makes gone 2: items 5 and 6 become 3 and 4, and itemCount becomes
  // 4. Item f keeps its own itemLR and mark.
  for (int i = l + 1; i <= L.itemCount; ++i) {
    const size_t to = static_cast<size_t>(i - gone), from = static_cast<size_t>(i);
    newL.itemName[to] = L.itemName[from];
    newL.itemLR[to] = L.itemLR[from];
    newL.itemWidth[to] = L.itemWidth[from];
    entry[to] = s.entryItem[from];
  }
  for (int i = L.itemCount - gone + 1; i <= L.itemCount; ++i) entry[static_cast<size_t>(i)] = 0;
  newL.itemCount = L.itemCount - gone;
  newL.computeStarts();

  // The last two bytes of a record are its CR LF, not text.
  const size_t at = startOf(L, f), textLen = static_cast<size_t>(s.recLen - 2);
  const bool lastRun = l == L.itemCount;
  RewriteSpec spec;
  spec.layout = &newL;
  // The events run now and then; the window's cancel asks to stop.
  spec.stop = stop ? stop : [] { return false; };
  const RewriteEnd end = rewriteFile1(p, spec, [&](const char* rec, Bytes& out) {
    std::string_view r(rec, static_cast<size_t>(s.recLen));
    out.assign(r.substr(0, at));
    out += joinedBytes(L, r, f, l, option);
    // After a run that ends the layout, the rest of the record is filler.
    if (!lastRun) out.append(r.substr(at + static_cast<size_t>(width), textLen - at - static_cast<size_t>(width)));
  });
  if (end == RewriteEnd::Stopped) return JoinEnd::Stopped;
  if (end == RewriteEnd::Failed) return JoinEnd::Failed;
  SpeechOff quiet(p);
  // The layout counts as read anew.
  restructure::adoptLayout(p, newL, s.recClass, true);
  s.entryItem = entry;
  reopenFile1(p);
  s.curItem = f;
  const int64_t count = s.recordCount();
  // Rereads the current record in its new shape, unless the file is empty or curREC lies past its
  // end.
  if (count > 0 && s.curREC <= count) s.recBuf(0) = getREC(p, s.curREC);
  restructure::clearRange(s);
  p.opMode.clear();
  p.mainWindow->layoutChanged();
  p.refreshALL(0);
  p.setTitle();
  p.noChangeTalk = 0;
  return JoinEnd::Done;
}

}  // namespace vok
