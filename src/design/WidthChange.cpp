/*
 * Moves the data file from the widths it really has to the widths wanted in memory, or drops the
 * wanted ones. A session notes the file's real widths and class, while the store's layout may
 * already hold previewed values; records are cut by the session's widths and refitted to the
 * target layout. Both rewriting paths turn back while another operation runs, then ask for write
 * permission, and hand rewriteFile1 a callback that builds one record. Only after it succeeds do
 * they end the preview, adopt the layout and reload the file, in that order.
 */
#include "design/WidthChange.h"

#include <cerrno>

#include "design/ShapeCommon.h"
#include "platform/Beep.h"
#include "speech/ProgressPort.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/RewritePass.h"

namespace vok {

using shape::isRight;

WidthSession openWidthSession(const Program& p) {
  const RecordStore& s = p.store;
  // While steps are already previewed, the file has the shape noted then.
  if (s.previewReshapes()) return {s.previewFileWidths, s.previewFileClass};
  WidthSession w;
  // Item 0 is a column as well, so itemCount + 1 widths are copied: an itemCount of 3 gives
  // entries 0 to 3.
  w.openWidths.assign(s.layout.itemWidth.begin(), s.layout.itemWidth.begin() + s.layout.itemCount + 1);
  w.openClass = s.recClass;
  return w;
}

void reshapeRecord(const ItemLayout& newL, const std::vector<int>& oldWidths, const std::vector<char>& right,
                   std::string_view rec, int newClass, Bytes& out) {
  out.clear();
  size_t at = 0;
  Bytes cell;
  for (int i = 0; i <= newL.itemCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    // An item with no old width, or a negative one, takes no bytes from the record and comes out
    // as a blank field of its new width.
    const size_t w0 = k < oldWidths.size() ? static_cast<size_t>(std::max(0, oldWidths[k])) : 0;
    std::string_view field = at < rec.size() ? rec.substr(at, w0) : std::string_view();
    // The position advances by the old width even past the record's end. Old widths 4 and 6 read
    // bytes 0 to 3, then 4 to 9.
    at += w0;
    if (field.size() < w0) {
      // Short of its width at the end of the record: padded with blanks.
      cell.assign(field);
      cell.resize(w0, ' ');
      field = cell;
    }
    appendFitted(out, field, newL.itemWidth[k], right[k] != 0);
  }
  // Two bytes of the record length stay free for CR LF: class 1 gives 256 - 2 = 254 bytes of text.
  shape::closeRecord(out, static_cast<size_t>(256 * newClass - 2));
}

namespace {

// After a rewrite: the file open again in its new shape, the working record
// and the window rows read from it.
void reloadAfterRewrite(Program& p) {
  RecordStore& s = p.store;
  reopenFile1(p);
  const int64_t count = s.recordCount();
  // With an empty file, or a current record past its end, the working record is left as it is.
  if (count > 0 && s.curREC <= count) s.recBuf(0) = getREC(p, s.curREC);
  loadWIN(p, s.curREC);
}

bool sameWidths(const ItemLayout& L, const std::vector<int>& w) {
  // The size is compared first, so the loop below can't index past the end of w.
  if (static_cast<int>(w.size()) != L.itemCount + 1) return false;
  for (int i = 0; i <= L.itemCount; ++i)
    if (L.itemWidth[static_cast<size_t>(i)] != w[static_cast<size_t>(i)]) return false;
  return true;
}

}  // namespace

void restoreOpeningWidths(Program& p, const WidthSession& w) {
  RecordStore& s = p.store;
  for (int i = 0; i <= s.layout.itemCount && static_cast<size_t>(i) < w.openWidths.size(); ++i)
    s.layout.itemWidth[static_cast<size_t>(i)] = w.openWidths[static_cast<size_t>(i)];
  // The starts depend on the widths just put back, so they are computed after the loop and before
  // the rows are loaded.
  s.layout.computeStarts();
  s.recClass = w.openClass;
  s.recLen = 256 * s.recClass;
  shape::endPreview(s);
  loadWIN(p, s.curREC);
}

WidthEnd commitWidths(Program& p, const WidthSession& w) {
  RecordStore& s = p.store;
  if (p.busy) {
    beep();
    return WidthEnd::Refused;
  }
  // A copy, because the spec's pointer and the callback need one fixed target throughout the
  // rewrite.
  const ItemLayout newL = s.layout;
  const int newClass = s.recClass;
  // Steps that cancel each other out end here: no rewrite is needed, but the preview still has to
  // be closed.
  if (sameWidths(newL, w.openWidths) && newClass == w.openClass) {
    restoreOpeningWidths(p, w);
    return WidthEnd::Unchanged;
  }
  if (!checkWritable(p)) return WidthEnd::Refused;
  BusyScope busy(p);
  RewriteSpec spec;
  spec.layout = &newL;
  spec.newClass = newClass;
  spec.oldLen = 256 * w.openClass;
  spec.progressMessage = QStringLiteral("データ書き換え中  中止不可");
  spec.stoppable = false;
  const size_t oldLen = static_cast<size_t>(spec.oldLen);
  std::vector<char> right(static_cast<size_t>(newL.itemCount) + 1);
  for (int i = 0; i <= newL.itemCount; ++i) right[static_cast<size_t>(i)] = isRight(newL, i);
  const bool ok = rewriteFile1(p, spec, [&](const char* rec, Bytes& out) {
                    reshapeRecord(newL, w.openWidths, right, std::string_view(rec, oldLen), newClass, out);
                  }) == RewriteEnd::Done;
  p.msgVar[0] = 0;
  if (!ok) {
    restoreOpeningWidths(p, w);
    return WidthEnd::Failed;
  }
  shape::endPreview(s);
  SpeechOff quiet(p);
  restructure::adoptLayout(p, newL, newClass, false);
  reloadAfterRewrite(p);
  return WidthEnd::Done;
}

WidthEnd revertToReadWidths(Program& p, WidthSession& w) {
  RecordStore& s = p.store;
  ItemLayout readL = s.layout;
  for (int i = 0; i <= readL.itemCount; ++i) readL.itemWidth[static_cast<size_t>(i)] = s.itemWidth0[static_cast<size_t>(i)];
  readL.computeStarts();
  std::vector<int> readWidths(s.itemWidth0.begin(), s.itemWidth0.begin() + readL.itemCount + 1);
  if (readWidths == w.openWidths) {
    // The file has them already: only steps in memory are dropped.
    restoreOpeningWidths(p, w);
    return WidthEnd::Unchanged;
  }
  if (p.busy) {
    beep();
    return WidthEnd::Refused;
  }
  // The class follows from the total of the widths read, so it may differ from both the file's
  // class and the previewed one.
  const int newClass = recClassFor(readL.totalWidth());
  if (newClass > s.recClassMax) {
    beep();
    return WidthEnd::Refused;
  }
  if (!checkWritable(p)) return WidthEnd::Refused;
  BusyScope busy(p);
  // Every item's text as the file holds it, trimmed and fitted again.
  std::vector<size_t> oldStart(w.openWidths.size() + 1, 0);
  // Running sums give the item borders: widths 4, 6 and 3 make 0, 4, 10, 13, and item 1 is bytes 4
  // to 9.
  for (size_t k = 0; k < w.openWidths.size(); ++k) oldStart[k + 1] = oldStart[k] + static_cast<size_t>(std::max(0, w.openWidths[k]));
  RewriteSpec spec;
  spec.layout = &readL;
  spec.newClass = newClass;
  spec.oldLen = 256 * w.openClass;
  const size_t oldLen = static_cast<size_t>(spec.oldLen);
  std::vector<char> right(static_cast<size_t>(readL.itemCount) + 1);
  for (int i = 0; i <= readL.itemCount; ++i) right[static_cast<size_t>(i)] = isRight(readL, i);
  const bool ok = rewriteFile1(p, spec, [&](const char* r, Bytes& out) {
                    const std::string_view rec(r, oldLen);
                    for (int i = 0; i <= readL.itemCount; ++i) {
                      const size_t k = static_cast<size_t>(i);
                      // Both ends are held within the record, since substr throws on a start
                      // beyond the end.
                      const size_t a = std::min(oldStart[k], rec.size());
                      std::string_view field = rec.substr(a, std::min(oldStart[k + 1], rec.size()) - a);
                      appendFitted(out, shape::trimmed(field), readL.itemWidth[k], right[k] != 0);
                    }
                  }) == RewriteEnd::Done;
  if (!ok) return WidthEnd::Failed;  // memory keeps the pending steps over the unchanged file
  shape::endPreview(s);
  SpeechOff quiet(p);
  restructure::adoptLayout(p, readL, newClass, false);
  // The session must match the rewritten file, or the next commit or revert would cut its records
  // at the old borders.
  w.openWidths = readWidths;
  w.openClass = newClass;
  reloadAfterRewrite(p);
  return WidthEnd::Done;
}

}  // namespace vok
