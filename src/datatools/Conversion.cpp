#include "datatools/Conversion.h"

#include <algorithm>
#include <utility>

#include "mainwindow/MainWindowPort.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/RecordWriter.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Put back the cursor and show it, as every end of a run does.
void showCursor(Program& p, int64_t rec, int item) {
  RecordStore& s = p.store;
  s.curItem = item;
  moveToRecord(p, rec, RecordRule::WithNewRecord, SaveFirst::No);
  p.dispItemInfo();
  p.dispREC(s.curItem);
}

// A full-width kana followed by a voiced or semi-voiced mark (either width)
// becomes the one kana that carries it.
QString joinVoicedMarks(const QString& t) {
  QString out;
  out.reserve(t.size());
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (!out.isEmpty() && i > 0) {
      QChar combining;
      if (c == QChar(0xFF9E) || c == QChar(0x309B)) combining = QChar(0x3099);
      if (c == QChar(0xFF9F) || c == QChar(0x309C)) combining = QChar(0x309A);
      if (!combining.isNull()) {
        const QString joined = (QString(out.back()) + combining).normalized(QString::NormalizationForm_C);
        if (joined.size() == 1) {
          out.back() = joined[0];
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

}  // namespace

QString convertText(const QString& text, const ConvertOptions& o) {
  QString t = text;
  if (o.delSpace) {
    QString kept = t;
    t = delSpace(kept);
  }
  if (o.lower) t = t.toLower();
  if (o.upper) t = t.toUpper();
  if (o.toZen) t = toZenkaku(t);
  if (o.toHan) t = toHankaku(t);
  if (o.kanaZen) t = joinVoicedMarks(kanaToZen(t));
  if (o.kanaHan) t = kanaToHan(t);
  return t;
}

ConvertScope conversionScope(const Program& p, bool allItems) {
  const RecordStore& s = p.store;
  ConvertScope c;
  if (!allItems) {
    c.firstItem = c.lastItem = s.curItem;
  } else if (s.rangeMode != 0) {
    c.firstItem = s.rangeFirstItem;
    c.lastItem = s.rangeLastItem;
  } else {
    c.firstItem = 1;
    c.lastItem = s.layout.itemCount;
  }
  if (s.rangeMode != 0) {
    c.firstREC = s.rangeFirstREC;
    c.lastREC = s.rangeLastREC;
  } else {
    c.firstREC = 1;
    c.lastREC = s.recordCount();
  }
  // A range marked upwards runs the same cells.
  if (c.firstREC > c.lastREC && s.rangeMode != 0) std::swap(c.firstREC, c.lastREC);
  if (c.firstItem > c.lastItem) std::swap(c.firstItem, c.lastItem);
  return c;
}

ConvertEnd runConversion(Program& p, const ConvertOptions& o, bool allItems, bool continuous) {
  RecordStore& s = p.store;
  if (!o.any()) {
    p.msgOK(QStringLiteral("チｪックボックスをチェックしてください"), QString());
    return ConvertEnd::NothingChosen;
  }
  if (refuseWhenBusy(p)) return ConvertEnd::Refused;
  if (!checkWritable(p, false)) return ConvertEnd::Refused;
  // The run reads the file: the record being typed goes there first.
  saveREC(p);
  const int64_t n = s.recordCount();
  placeCursor(p, s.curREC, RecordRule::Existing);
  const int64_t keptREC = s.curREC;
  const int keptItem = s.curItem;
  const ConvertScope c = conversionScope(p, allItems);
  if (c.lastREC == 0) {
    p.msgOK(QStringLiteral("全く未記入です"), QString());
    showCursor(p, keptREC, keptItem);
    return ConvertEnd::NoRecords;
  }
  BusyScope busy(p);
  // A continuous run lets no event loop run, so nothing it would draw or
  // say on the way could be seen or heard: it shows the end only.
  // A continuous run writes its changed records a block at a time.
  RecordWriter out(p, s.file1);
  for (int64_t r = c.firstREC; r <= c.lastREC && r <= n; ++r) {
    placeCursor(p, r, RecordRule::AtLeastFirst);
    s.curItem = c.firstItem;
    getREC(p, r, s.recBuf(0));
    if (!continuous) {
      loadWIN(p, r);
      p.dispItemInfo();
      p.dispREC(s.curItem);
    }
    for (int i = c.firstItem; i <= c.lastItem; ++i) {
      s.curItem = i;
      const QString old = trimHalfBlanks(getItem1(p, i));
      const QString neu = convertText(old, o);
      if (neu == old) continue;
      if (!continuous) {
        {
          SpeechOff quiet(p);
          p.refreshALL(1);
          // Shown only: a proposal that fills the item is not committed.
          p.mainWindow->showBoxText(neu);
        }
        const int ans = p.msgYNC(QStringLiteral("ぎょう") + numText(static_cast<long long>(r)) + QStringLiteral(".項目") +
                                 numText(static_cast<long long>(i)) + old + QStringLiteral(".該当します。変換しますか"));
        if (ans == 7) continue;
        if (ans != 6) {
          showCursor(p, r, i);
          return ConvertEnd::Cancelled;
        }
      }
      setItem(p, neu, i);
      if (!(continuous ? out.put(r, s.recBuf(0)) : putREC(p, r, s.recBuf(0)))) {
        // Told by the write; the cells after it are not touched.
        showCursor(p, r, i);
        return ConvertEnd::WriteFailed;
      }
      if (!continuous) {
        s.recBuf(0) = getREC(p, r);
        loadWIN(p, r);
        p.dispREC(i);
      }
    }
  }
  if (!out.flush()) {
    showCursor(p, s.curREC, s.curItem);
    return ConvertEnd::WriteFailed;
  }
  showCursor(p, keptREC, keptItem);
  p.msgOK(QStringLiteral("編集終わりました"), QStringLiteral("編集終わり確認"));
  return ConvertEnd::Completed;
}

}  // namespace vok
