#include "design/SplitItem.h"

#include <cerrno>

#include "design/ShapeCommon.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "speech/Talk.h"
#include "speech/TextForms.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/Widths.h"
#include "store/TextHelpers.h"

namespace vok {

using restructure::startOf;
using restructure::widthOf;

namespace {

// Trim of the platform: half-width blanks only.
}  // namespace

QStringList splitSeparators(const QString& c1, const QString& c2, const QString& c3) {
  QStringList e{c1, c2, c3, narrowForm(c1), narrowForm(c2), narrowForm(c3), wideForm(c1), wideForm(c2), wideForm(c3)};
  for (int k = 0; k < 9; ++k) {
    const QString w = trimHalfBlanks(wideForm(e[k]));
    if (w == QStringLiteral("スペース")) {
      e[k] = QStringLiteral(" ");
      if (k < 3) e[k + 3] = QStringLiteral("　");
    } else if (w == QStringLiteral("なし")) {
      e[k].clear();
    }
  }
  return e;
}

void splitDATA(const QString& value, const QStringList& separators, SplitOption option, QString& first,
               QString& second) {
  qsizetype at = -1, len = 0;
  for (const QString& sep : separators) {
    if (sep.isEmpty()) continue;
    const qsizetype hit = value.indexOf(sep);
    if (hit >= 0 && (at < 0 || hit < at)) {
      at = hit;
      len = sep.size();
    }
  }
  if (at < 0) {
    first = value;
    second.clear();
    return;
  }
  switch (option) {
    case SplitOption::DropSeparator:
      first = value.left(at);
      second = value.mid(at + len);
      break;
    case SplitOption::SeparatorToFirst:
      first = value.left(at + len);
      second = value.mid(at + len);
      break;
    case SplitOption::SeparatorToSecond:
      first = value.left(at);
      second = value.mid(at);
      break;
  }
}

SplitEnd splitItem(Program& p, const SplitRequest& r) {
  if (!mayStartWholeFileOp(p)) return SplitEnd::Refused;
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const int c = r.item;
  if (c < 0 || c > L.itemCount) {
    beep();
    return SplitEnd::Refused;
  }
  if (!checkWritable(p)) return SplitEnd::Refused;
  s.recClassSave = s.recClass;
  p.dlgResult.clear();
  const int W = L.itemWidth[static_cast<size_t>(c)];
  const int newClass = recClassFor(L.totalWidth() + W);
  if (newClass > s.recClassMax || L.itemCount + 1 >= kMaxItems) {
    p.msgOK(QStringLiteral("1行2560byteの制限を越えました、項目幅は拡幅されません"), QStringLiteral("警告"));
    p.dlgResult = QStringLiteral("over");
    return SplitEnd::Over;
  }
  saveREC(p);
  SplitEnd end = SplitEnd::Done;
  {
    BusyScope busy(p);
    s.recLen = 256 * s.recClass;

    ItemLayout newL = L;
    std::vector<int> entry = s.entryItem;
    newL.itemCount = L.itemCount + 1;
    for (int i = L.itemCount; i > c; --i) {
      const size_t to = static_cast<size_t>(i + 1), from = static_cast<size_t>(i);
      newL.itemName[to] = L.itemName[from];
      newL.itemLR[to] = L.itemLR[from];
      newL.itemWidth[to] = L.itemWidth[from];
      entry[to] = s.entryItem[from];
    }
    const size_t a = static_cast<size_t>(c), b = static_cast<size_t>(c + 1);
    newL.itemName[a] = r.firstName;
    newL.itemName[b] = r.secondName;
    newL.itemLR[b] = QStringLiteral("L");
    newL.itemWidth[b] = W;
    entry[b] = entry[a];
    newL.computeStarts();

    const QStringList seps = splitSeparators(r.sep1, r.sep2, r.sep3);
    const bool rightC = shape::isRight(L, c);
    const size_t textLen = static_cast<size_t>(256 * newClass - 2);
    FileRewrite rw(s.dataPath, restructure::layoutTarget(s.dataPath));
    bool ok = rw.begin();
    {
      RecordReader rd(s.file1, s.recLen);
      Bytes out;
      QString first, second;
      while (ok) {
        const char* rec = rd.next();
        if (!rec) {
          ok = !rd.failed();
          break;
        }
        out.clear();
        for (int i = 0; i <= L.itemCount; ++i) {
          std::string_view cell(rec + startOf(L, i), widthOf(L, i));
          if (i != c) {
            out += fitJustify(shape::trimmed(cell), L.itemWidth[static_cast<size_t>(i)], shape::isRight(L, i));
            continue;
          }
          splitDATA(sjisToText(cell), seps, r.option, first, second);
          out += fitJustify(textToSjis(trimHalfBlanks(first)), W, rightC);
          out += fitJustify(textToSjis(trimHalfBlanks(second)), W, false);
        }
        shape::closeRecord(out, textLen);
        ok = rw.append(out);
      }
    }
    if (ok) {
      ok = appendTail(rw, s.file1, s.recLen);
      rw.setLayout(formatLayout(L.memo, newL, newL.itemCount));
      ok = ok && rw.commit();
    }
    if (!ok) {
      const int e = rw.error() ? rw.error() : EIO;
      rw.abandon();
      reportRewriteFailure(p, e);
      s.recLen = 256 * s.recClass;
      return SplitEnd::Failed;
    }
    restructure::dropOtherLayoutSpelling(s.dataPath);
    SpeechOff quiet(p);
    restructure::adoptLayout(p, newL, newClass, true);
    s.entryItem = entry;
    reopenFile1(p);
    s.curItem = c;
    const int64_t count = s.recordCount();
    if (count > 0 && s.curREC <= count) s.recBuf(0) = getREC(p, s.curREC);
    loadWIN(p, s.curREC);
    p.mainWindow->layoutChanged();
    p.dispREC(s.curItem);
    p.dispItemInfo(s.curREC, s.curItem, QString());
    p.setTitle();
    p.noChangeTalk = 0;
  }
  // An operation under way keeps its mode, and the widths stay as split.
  if (r.autoFit && p.opMode.isEmpty()) {
    int a = c, b = c + 1;
    if (autoWidth(p, a, b, 4) == AutoWidthEnd::Over) p.dlgResult = QStringLiteral("over");
    s.curItem = c;
  }
  return end;
}

}  // namespace vok
