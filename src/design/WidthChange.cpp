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

namespace vok {

using shape::isRight;

WidthSession openWidthSession(const Program& p) {
  const RecordStore& s = p.store;
  // While steps are already previewed, the file has the shape noted then.
  if (s.previewReshapes()) return {s.previewFileWidths, s.previewFileClass};
  WidthSession w;
  w.openWidths.assign(s.layout.itemWidth.begin(), s.layout.itemWidth.begin() + s.layout.itemCount + 1);
  w.openClass = s.recClass;
  return w;
}

void reshapeRecord(const ItemLayout& newL, const std::vector<int>& oldWidths, std::string_view rec, int newClass,
                   Bytes& out) {
  out.clear();
  size_t at = 0;
  for (int i = 0; i <= newL.itemCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    const size_t w0 = k < oldWidths.size() ? static_cast<size_t>(std::max(0, oldWidths[k])) : 0;
    std::string_view field = at < rec.size() ? rec.substr(at, w0) : std::string_view();
    at += w0;
    Bytes cell(field);
    cell.resize(w0, ' ');
    out += fitJustify(cell, newL.itemWidth[k], isRight(newL, i));
  }
  shape::closeRecord(out, static_cast<size_t>(256 * newClass - 2));
}

namespace {

// Replaces data and layout: every record of file 1 (read at oldLen bytes)
// through build. False when it failed (reported).
template <class Build>
bool rewriteFile(Program& p, const ItemLayout& newL, int oldLen, bool progress, Build build) {
  RecordStore& s = p.store;
  FileRewrite rw(s.dataPath, restructure::layoutTarget(s.dataPath));
  bool ok = rw.begin();
  {
    RecordReader rd(s.file1, oldLen);
    StepProgress steps(p, rd.count());
    Bytes out;
    int64_t done = 0;
    while (ok) {
      const char* rec = rd.next();
      if (!rec) {
        ok = !rd.failed();
        break;
      }
      build(std::string_view(rec, static_cast<size_t>(oldLen)), out);
      ok = rw.append(out);
      // The rewrite cannot be stopped: the stop flag is not read.
      if (progress) steps.step(++done);
    }
  }
  if (ok) {
    ok = appendTail(rw, s.file1, oldLen);
    rw.setLayout(formatLayout(s.layout.memo, newL, newL.itemCount));
    ok = ok && rw.commit();
  }
  if (!ok) {
    const int e = rw.error() ? rw.error() : EIO;
    rw.abandon();
    reportRewriteFailure(p, e);
    return false;
  }
  restructure::dropOtherLayoutSpelling(s.dataPath);
  return true;
}

// After a rewrite: the file open again in its new shape, the working record
// and the window rows read from it.
void reloadAfterRewrite(Program& p) {
  RecordStore& s = p.store;
  reopenFile1(p);
  const int64_t count = s.recordCount();
  if (count > 0 && s.curREC <= count) s.recBuf(0) = getREC(p, s.curREC);
  loadWIN(p, s.curREC);
}

bool sameWidths(const ItemLayout& L, const std::vector<int>& w) {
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
  const ItemLayout newL = s.layout;
  const int newClass = s.recClass;
  if (sameWidths(newL, w.openWidths) && newClass == w.openClass) {
    restoreOpeningWidths(p, w);
    return WidthEnd::Unchanged;
  }
  if (!checkWritable(p)) return WidthEnd::Refused;
  BusyScope busy(p);
  p.msgVar[0] = 0;
  p.progress->showWithoutStop(QStringLiteral("データ書き換え中  中止不可"));
  const bool ok = rewriteFile(p, newL, 256 * w.openClass, true, [&](std::string_view rec, Bytes& out) {
    reshapeRecord(newL, w.openWidths, rec, newClass, out);
  });
  p.msgVar[0] = 0;
  closeProgress(p);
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
  const int newClass = recClassFor(readL.totalWidth());
  if (newClass > s.recClassMax) {
    beep();
    return WidthEnd::Refused;
  }
  if (!checkWritable(p)) return WidthEnd::Refused;
  BusyScope busy(p);
  // Every item's text as the file holds it, trimmed and fitted again.
  std::vector<size_t> oldStart(w.openWidths.size() + 1, 0);
  for (size_t k = 0; k < w.openWidths.size(); ++k) oldStart[k + 1] = oldStart[k] + static_cast<size_t>(std::max(0, w.openWidths[k]));
  const bool ok = rewriteFile(p, readL, 256 * w.openClass, false, [&](std::string_view rec, Bytes& out) {
    out.clear();
    for (int i = 0; i <= readL.itemCount; ++i) {
      const size_t k = static_cast<size_t>(i);
      const size_t a = std::min(oldStart[k], rec.size());
      std::string_view field = rec.substr(a, std::min(oldStart[k + 1], rec.size()) - a);
      out += fitJustify(shape::trimmed(field), readL.itemWidth[k], isRight(readL, i));
    }
    shape::closeRecord(out, static_cast<size_t>(256 * newClass - 2));
  });
  if (!ok) return WidthEnd::Failed;  // memory keeps the pending steps over the unchanged file
  shape::endPreview(s);
  SpeechOff quiet(p);
  restructure::adoptLayout(p, readL, newClass, false);
  w.openWidths = readWidths;
  w.openClass = newClass;
  reloadAfterRewrite(p);
  return WidthEnd::Done;
}

}  // namespace vok
