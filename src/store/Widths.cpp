#include "store/Widths.h"

#include <algorithm>
#include <vector>

#include "app/SpeechOff.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "speech/DialogPort.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/RewritePass.h"
#include "store/TextHelpers.h"

namespace vok {

using restructure::startOf;
using restructure::widthOf;

namespace {

// The item's bytes without the half-width blanks at either end. A blank is
// never part of a double-byte character, so trimming bytes trims text.
std::string_view trimmedItem(const char* rec, size_t start, size_t width) {
  std::string_view v(rec + start, width);
  size_t a = v.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  size_t b = v.find_last_not_of(' ');
  return v.substr(a, b - a + 1);
}

}  // namespace

AutoWidthEnd autoWidth(Program& p, int& first, int& last, int margin) {
  if (!mayStartWholeFileOp(p)) return AutoWidthEnd::Refused;
  if (first > last) swapV(first, last);
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  if (last - first + 1 > 1000 || last > 1000) {
    p.msgOK(QStringLiteral("項目数が多すぎるので実行できません"), QStringLiteral("警告"));
    return AutoWidthEnd::Refused;
  }
  if (first < 0 || first > L.itemCount) {
    beep();
    return AutoWidthEnd::Refused;
  }
  const int hi = std::min(last, L.itemCount);
  if (!checkWritable(p)) return AutoWidthEnd::Refused;
  BusyScope busy(p);
  s.recLen = 256 * s.recClass;

  // One pass over the file measures every item of the range.
  std::vector<int> widest(static_cast<size_t>(hi - first + 1), 0);
  {
    RecordReader rd(s.file1, s.recLen);
    while (const char* rec = rd.next())
      for (int i = first; i <= hi; ++i) {
        int len = static_cast<int>(trimmedItem(rec, startOf(L, i), widthOf(L, i)).size());
        int& w = widest[static_cast<size_t>(i - first)];
        w = std::max(w, len);
      }
    if (rd.failed()) {
      reportRewriteFailure(p, EIO);
      return AutoWidthEnd::Refused;
    }
  }
  s.recClassSave = s.recClass;

  ItemLayout newL = L;
  for (int i = first; i <= hi; ++i) newL.itemWidth[static_cast<size_t>(i)] = std::max(0, widest[static_cast<size_t>(i - first)] + margin);
  newL.computeStarts();
  const int newClass = recClassFor(newL.totalWidth());
  if (newClass > s.recClassMax) {
    p.msgOK(QStringLiteral("1行2560byteの制限を越えました、項目幅は変更されません"), QStringLiteral("警告"));
    return AutoWidthEnd::Over;
  }

  // Every item of every record is justified again in its new width.
  SpeechOff quiet(p);
  RewriteSpec spec;
  spec.layout = &newL;
  spec.newClass = newClass;
  const RewriteEnd done = rewriteFile1(p, spec, [&](const char* rec, Bytes& out) {
    for (int i = 0; i <= L.itemCount; ++i) {
      bool right = L.itemLR[static_cast<size_t>(i)] == QLatin1String("R");
      appendFitted(out, trimmedItem(rec, startOf(L, i), widthOf(L, i)), newL.itemWidth[static_cast<size_t>(i)], right);
    }
  });
  if (done != RewriteEnd::Done) {
    p.noChangeTalk = 0;
    return AutoWidthEnd::Refused;
  }
  restructure::dropOtherLayoutSpelling(s.dataPath);
  // With an operation under way the layout counts as read anew.
  const bool reread = !p.opMode.isEmpty();
  restructure::adoptLayout(p, newL, newClass, reread);
  reopenFile1(p);
  if (reread) {
    if (s.curItem > s.layout.itemCount) s.curItem = 0;
    loadWIN(p, s.curREC);
    p.dispItemInfo(s.curREC, s.curItem, QString());
    p.dispREC(s.curItem);
    p.noChangeTalk = 0;
  } else {
    if (s.recordCount() > 0 && s.curREC <= s.recordCount()) s.recBuf(0) = getREC(p, s.curREC);
    loadWIN(p, s.curREC);
    p.mainWindow->layoutChanged();
    p.dispREC(s.curItem);
    p.setTitle();
    p.opMode.clear();
  }
  return AutoWidthEnd::Done;
}

namespace {

// Rebuilds each row of the window from its items, item n changed by
// change(bytes), as a record of the new shape: the items, blanks up to
// textLen, CR LF. Rows past the end of the file (all "/") stay as they are.
template <class Change>
void rebuildRows(RecordStore& s, int n, size_t oldText, Change change, int newClass) {
  const ItemLayout& L = s.layout;
  const size_t newText = static_cast<size_t>(256 * newClass - 2);
  for (int k = 1; k <= s.winSize; ++k) {
    Bytes& row = s.recBuf(k);
    std::string_view head(row.data(), std::min(row.size(), oldText));
    if (!head.empty() && head.find_first_not_of('/') == std::string_view::npos) continue;
    Bytes out;
    out.reserve(newText + 2);
    for (int i = 0; i <= L.itemCount; ++i) {
      const size_t st = startOf(L, i), w = widthOf(L, i);
      Bytes cell = st < row.size() ? row.substr(st, w) : Bytes();
      cell.resize(w, ' ');
      if (i == n) change(cell);
      out += cell;
    }
    out.resize(newText, ' ');
    out += "\r\n";
    row = std::move(out);
  }
}

// The first step of a preview notes the shape the file has, from which
// every later read of the file is shown in the new one.
void beginPreview(RecordStore& s) {
  if (s.widthChangePending) return;
  s.previewFileClass = s.recClass;
  s.previewFileWidths.assign(s.layout.itemWidth.begin(), s.layout.itemWidth.begin() + s.layout.itemCount + 1);
}

}  // namespace

void changeWidth(Program& p, int& item) {
  RecordStore& s = p.store;
  ItemLayout& L = s.layout;
  const int n = item;
  // No record may be longer than 2558 bytes of text.
  if (p.busy || n < 0 || n > L.itemCount || L.totalWidth() + 1 > kMaxRecordText) {
    beep();
    return;
  }
  beginPreview(s);
  {
    SpeechOff quiet(p);
    const bool right = L.itemLR[static_cast<size_t>(n)] == QLatin1String("R");
    const size_t oldText = static_cast<size_t>(256 * s.recClass - 2);
    int newClass = s.recClass;
    if (L.totalWidth() + 1 > 256 * s.recClass - 2) newClass += 1;
    rebuildRows(s, n, oldText, [&](Bytes& cell) { cell.insert(right ? 0 : cell.size(), 1, ' '); }, newClass);
    L.itemWidth[static_cast<size_t>(n)] += 1;
    L.computeStarts();
    // The items plus one byte no longer fit in front of the CR LF.
    if (L.itemStart[static_cast<size_t>(L.itemCount)] + L.itemWidth[static_cast<size_t>(L.itemCount)] > 256 * s.recClass - 2)
      s.recClass += 1;
    s.recLen = 256 * s.recClass;
    s.widthChangePending = true;
  }
  p.dialogs->announce(p, QStringLiteral("Width") + QString::number(L.itemWidth[static_cast<size_t>(n)]));
  if (p.dispMode == 0) p.dispREC(n);
  p.dispItemInfo(s.curREC, s.curItem, QString());
}

void applyWidth(Program& p, int& item) {
  RecordStore& s = p.store;
  ItemLayout& L = s.layout;
  const int n = item;
  if (p.busy || n < 0 || n > L.itemCount || L.itemWidth[static_cast<size_t>(n)] < 2) {
    beep();
    return;
  }
  beginPreview(s);
  s.recClassSave = s.recClass;
  const bool right = L.itemLR[static_cast<size_t>(n)] == QLatin1String("R");
  const size_t oldText = static_cast<size_t>(256 * s.recClass - 2);
  rebuildRows(s, n, oldText, [&](Bytes& cell) { cell.erase(right ? 0 : cell.size() - 1, 1); }, s.recClass);
  L.itemWidth[static_cast<size_t>(n)] -= 1;
  L.computeStarts();
  s.recClass = recClassFor(L.totalWidth());
  s.recLen = 256 * s.recClass;
  s.widthChangePending = true;
  p.dialogs->announce(p, QStringLiteral("Width") + QString::number(L.itemWidth[static_cast<size_t>(n)]));
  p.dispREC(n);
}

bool setItemJustification(Program& p, int item, const QString& mark) {
  if (!mayStartWholeFileOp(p)) return false;
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  if (item < 0 || item > L.itemCount || (mark != QLatin1String("L") && mark != QLatin1String("R"))) {
    beep();
    return false;
  }
  if (L.itemLR[static_cast<size_t>(item)] == mark) return true;  // nothing to rewrite
  if (!checkWritable(p)) return false;
  saveREC(p);
  BusyScope busy(p);
  s.recLen = 256 * s.recClass;
  ItemLayout newL = L;
  newL.itemLR[static_cast<size_t>(item)] = mark;
  const bool right = mark == QLatin1String("R");
  const size_t start = startOf(L, item), width = widthOf(L, item);

  RewriteSpec spec;
  spec.layout = &newL;
  spec.progressMessage = QStringLiteral("左右配置変更中");
  const RewriteEnd done = rewriteFile1(p, spec, [&](const char* rec, Bytes& out) {
    out.assign(rec, static_cast<size_t>(s.recLen));
    out.replace(start, width, fitJustify(trimmedItem(rec, start, width), static_cast<int>(width), right));
  });
  if (done != RewriteEnd::Done) return false;  // the old pair stays
  s.layout.itemLR[static_cast<size_t>(item)] = mark;
  reopenFile1(p);
  loadWIN(p, s.curREC);
  p.dispREC(s.curItem);
  return true;
}

}  // namespace vok
