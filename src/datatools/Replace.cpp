#include "datatools/Replace.h"

#include <algorithm>

#include "platform/Beep.h"
#include "platform/Codec.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/RecordWriter.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

bool hasControl(const QString& s) {
  for (QChar ch : s)
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) return true;
  return false;
}

}  // namespace

Bytes replacedCell(const Bytes& cell, int width, bool right, const QString& find, const QString& replacement,
                   bool caseSensitive, bool wholeCell) {
  const QString rep = trimHalfBlanks(replacement);
  if (wholeCell) {
    Bytes b = textToSjis(rep);
    b.resize(static_cast<size_t>(sjisFitLen(b, width)));
    return fitJustify(b, width, right);
  }
  if (find.isEmpty()) return cell;
  // ASCII by ASCII no longer than it, case counted: the cell never grows, so
  // the replacements are made on its bytes, character by character.
  const std::string fb = asciiNeedle(find), rb = asciiNeedle(rep);
  if (caseSensitive && !fb.empty() && (rep.isEmpty() || !rb.empty()) && rb.size() <= fb.size()) {
    Bytes out;
    out.reserve(cell.size());
    size_t i = 0;
    while (i < cell.size()) {
      if (cell.compare(i, fb.size(), fb) == 0) {
        out += rb;
        i += fb.size();
        continue;
      }
      const size_t n = isLeadByte(static_cast<unsigned char>(cell[i])) && i + 1 < cell.size() ? 2 : 1;
      out.append(cell, i, n);
      i += n;
    }
    return fitJustify(out, width, right);
  }
  // Characters, not bytes: a match never begins on a second byte.
  QString c = sjisToText(cell);
  qsizetype pos = 0;
  while (pos < c.size()) {
    const qsizetype at = c.indexOf(find, pos, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (at < 0) break;
    c = c.left(at) + rep + c.mid(at + find.size());
    if (sjisLen(c) > width) c = sjisToText(fitJustify(textToSjis(c), width, right));
    // The inserted text is not searched again.
    pos = at + rep.size();
  }
  return fitJustify(textToSjis(c), width, right);
}

void replaceCell(Program& p, int i, const QString& find, const QString& replacement, const ReplaceOptions& o) {
  Bytes& row = p.store.recBuf(0);
  const ItemLayout& L = p.store.layout;
  const Bytes cell = itemBytes(p, row, i);
  const bool right = L.itemLR[static_cast<size_t>(i)].toUpper() != QLatin1String("L");
  storeItemBytes(p, row, i,
                 replacedCell(cell, L.itemWidth[static_cast<size_t>(i)], right, find, replacement, o.caseSensitive,
                              o.wholeCell));
}

ReplaceSet replaceSet(const Program& p, const ReplaceOptions& o) {
  const RecordStore& s = p.store;
  const int64_t n = s.recordCount();
  ReplaceSet r;
  if (o.block) {
    // A block marked upwards or leftwards is the same block.
    r.firstRec = std::max<int64_t>(1, std::min(s.rangeFirstREC, s.rangeLastREC));
    r.lastRec = std::min(n, std::max(s.rangeFirstREC, s.rangeLastREC));
    r.firstItem = std::max(0, std::min(s.rangeFirstItem, s.rangeLastItem));
    r.lastItem = std::min(s.layout.itemCount, std::max(s.rangeFirstItem, s.rangeLastItem));
    r.startRec = r.firstRec;
    r.startItem = r.firstItem;
    return r;
  }
  r.firstRec = 1;
  r.lastRec = n;
  if (o.allItems) {
    r.firstItem = 1;
    r.lastItem = s.layout.itemCount;
  } else {
    r.firstItem = r.lastItem = s.curItem;
  }
  r.backward = o.backward;
  r.startRec = s.curREC;
  r.startItem = o.allItems && s.curItem == 0 ? 1 : s.curItem;
  if (r.startRec < r.firstRec || r.startRec > r.lastRec || r.startItem < r.firstItem || r.startItem > r.lastItem) {
    r.startRec = r.firstRec;
    r.startItem = r.firstItem;
  }
  return r;
}

std::pair<int64_t, int> replaceCellAt(const ReplaceSet& s, int64_t k) {
  const int64_t items = s.lastItem - s.firstItem + 1;
  const int64_t total = s.cells();
  const int64_t start = (s.startRec - s.firstRec) * items + (s.startItem - s.firstItem);
  int64_t idx = s.backward ? start - k % total : start + k;
  idx = ((idx % total) + total) % total;
  return {s.firstRec + idx / items, static_cast<int>(s.firstItem + idx % items)};
}

ReplaceEnd replaceRun(Program& p, const QString& find, const QString& replacement, const ReplaceOptions& o,
                      int64_t& count) {
  count = 0;
  QString a = find, b = replacement, prefix;
  if (!o.caseSensitive) {
    a = a.toUpper();
    b = b.toUpper();
    prefix = QStringLiteral("大小文字を区別しないなら、");
  }
  const QString title = QStringLiteral("テキストエラー");
  if (a == b) {
    beep();
    p.msgOK(prefix + QStringLiteral("検索文字列と置換文字列が同じです"), title);
    return ReplaceEnd::Refused;
  }
  // A cell holds one line of text.
  if (hasControl(replacement)) {
    beep();
    p.msgOK(QStringLiteral("置換文字列に改行などの制御文字は使えません"), title);
    return ReplaceEnd::Refused;
  }
  const QString t0 = trimHalfBlanks(find);
  // An empty text would be found at every place of every cell.
  if (!o.wholeCell && t0.isEmpty()) {
    beep();
    p.msgOK(QStringLiteral("検索文字列を入力してください"), title);
    return ReplaceEnd::Refused;
  }
  saveREC(p);
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const ReplaceSet set = replaceSet(p, o);
  const int64_t total = set.cells();
  const QString t = o.caseSensitive ? t0 : t0.toUpper();
  // Most cells hold no hit: an ASCII text rules them out on their bytes.
  const std::string quick = asciiNeedle(t0);
  Bytes& row = s.recBuf(0);
  int64_t loaded = 0;
  bool dirty = false;
  // A continuous run writes its changed records a block at a time; an
  // answered hit is written at once.
  RecordWriter out(p, s.file1);
  auto flush = [&] {
    if (loaded && dirty) out.put(loaded, row);
    dirty = false;
  };
  for (int64_t k = 0; k < total && !out.failed(); ++k) {
    const auto [rec, item] = replaceCellAt(set, k);
    if (rec != loaded) {
      flush();
      // Going back (a backward run, or the wrap to the first record) may
      // reach a record still waiting in the writer.
      if (rec < loaded) out.flush();
      if (!getREC(p, s.file1, rec, row)) break;
      loaded = rec;
    }
    if (!quick.empty() && !holdsWhole(itemBytes(p, row, item), quick, !o.caseSensitive)) continue;
    // With case counted, holding the ASCII text's bytes is holding the text.
    if (!(o.caseSensitive && !o.equals && !quick.empty())) {
      QString c = trimHalfBlanks(itemText(p, row, item));
      if (!o.caseSensitive) c = c.toUpper();
      const bool hit = o.equals ? c == t : c.contains(t);
      if (!hit) continue;
    }
    const Bytes old = itemBytes(p, row, item);
    const size_t i = static_cast<size_t>(item);
    const Bytes now = replacedCell(old, L.itemWidth[i], L.itemLR[i].toUpper() != QLatin1String("L"), find,
                                   replacement, o.caseSensitive, o.wholeCell);
    // A cell the replacement leaves as it is is no hit.
    if (now == old) continue;
    if (!o.continuous) {
      placeCursor(p, rec, RecordRule::AtLeastFirst);
      s.curItem = item;
      {
        SpeechOff quiet(p);
        loadWIN(p, rec);
        p.dispREC(item);
        p.dispItemInfo();
      }
      const QString q = QStringLiteral("見つかりました!記録") + QString::number(rec) + QStringLiteral("。項目") +
                        QString::number(item) + QStringLiteral(" ") + trimHalfBlanks(itemText(p, row, item)) +
                        QStringLiteral("。置換しますか?");
      beep();
      const int answer = p.msgYNC(q);
      if (answer == 2) return ReplaceEnd::Cancelled;
      if (answer != 6) continue;
      storeItemBytes(p, row, item, now);
      putREC(p, s.file1, rec, row);
      ++count;
      continue;
    }
    storeItemBytes(p, row, item, now);
    dirty = true;
    ++count;
  }
  flush();
  out.flush();
  if (total > 0) {
    placeCursor(p, set.startRec, RecordRule::AtLeastFirst);
    s.curItem = set.startItem;
  }
  p.refreshALL(1);
  p.msgOK(QStringLiteral("置換終了しました｡") + QString::number(count) +
              QStringLiteral("件ありました。作業終了します。CRｷｰをたたいてください。"),
          QStringLiteral("置換終了"));
  return ReplaceEnd::Done;
}

}  // namespace vok

namespace vok {

QString getCLineString(const QString& crlfText, int caret) {
  const int at = std::clamp(caret, 0, static_cast<int>(crlfText.size()));
  const qsizetype before = crlfText.left(at).lastIndexOf(QStringLiteral("\r\n"));
  const qsizetype from = before < 0 ? 0 : before + 2;
  const qsizetype cr = crlfText.indexOf(u'\r', at);
  QString line = cr < 0 ? crlfText.mid(from) : crlfText.mid(from, cr - from + 1);
  if (line.startsWith(QStringLiteral("\r\n"))) line.remove(0, 2);
  else if (line.startsWith(u'\n')) line.remove(0, 1);
  return line;
}

}  // namespace vok
