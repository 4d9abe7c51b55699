/*
 * Turns the current cell, the current record or a marked range into text to be spoken. Records are
 * Shift-JIS bytes and items are byte positions in them, so spans are cut from the bytes first and
 * decoded afterwards. talkCell and talkLine read the row from the record window, while
 * rangeReadingText fetches each record with getREC and Hread speaks its result. currentCellGuide
 * only builds its text and leaves the speaking to the caller.
 */
#include "speech/CellSpeech.h"

#include <algorithm>

#include "platform/Codec.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {

const QString kReadingOverflow = QStringLiteral("50000文字の読み込みバッファがオーバしました");

namespace {

// QString::trimmed also drops full-width blanks, so a cell holding only those counts as blank.
bool trimmedBlank(const QString& s) { return s.trimmed().isEmpty(); }

// Returns a view into the caller's bytes, which must outlive it. A Shift-JIS second byte is never
// 0x20, so no character is split.
std::string_view trimBytes(std::string_view b) {
  while (!b.empty() && b.front() == ' ') b.remove_prefix(1);
  while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
  return b;
}

// The current record's row of the record window, or nullptr when the
// cursor lies outside it.
const Bytes* currentRow(const Program& p) {
  const RecordStore& s = p.store;
  // Row numbers in the window start at 1: with winTop 301, record 305 is row 5, and record 601
  // would be row 301 and gives nullptr.
  const int64_t k = s.curREC - s.winTop + 1;
  if (k < 1 || k > 300) return nullptr;
  return &s.recBuf(static_cast<int>(k));
}

// Bytes of a record from item lo's start to item hi's end.
std::string_view itemSpan(const Program& p, std::string_view rec, int lo, int hi) {
  const ItemLayout& L = p.store.layout;
  // Item starts count from 1. If lo starts at 11 and hi starts at 21 with width 5, the span begins
  // at offset 10 and is 15 bytes long.
  const size_t start = static_cast<size_t>(std::max(0, L.itemStart[static_cast<size_t>(lo)] - 1));
  const int len = L.itemStart[static_cast<size_t>(hi)] + L.itemWidth[static_cast<size_t>(hi)] - L.itemStart[static_cast<size_t>(lo)];
  // substr throws when the start lies past the end, so a record too short for the item gives an
  // empty view; one that ends within the span is cut at its end.
  if (start >= rec.size() || len <= 0) return {};
  return rec.substr(start, static_cast<size_t>(len));
}

QString num(long long n) { return QString::number(n); }

}  // namespace

void talkCell(Program& p) {
  if (!talkGuard(p)) return;
  const RecordStore& s = p.store;
  const Bytes* row = currentRow(p);
  // The upper bound is inclusive, and the test must precede itemText and itemName, which are
  // indexed by curItem.
  if (!row || s.curItem < 0 || s.curItem > s.layout.itemCount) return;
  QString cell = itemText(p, *row, s.curItem);
  if (trimmedBlank(cell)) cell = QStringLiteral("ブランク");
  talkMain(p, p.talkMark[3] + cell + p.talkKuten + QStringLiteral("ギョウ") + num(s.curREC) + QStringLiteral(" 項目") +
                  num(s.curItem) + trimHalfBlanks(s.layout.itemName[static_cast<size_t>(s.curItem)]));
}

void talkLine(Program& p) {
  if (!talkGuard(p)) return;
  const RecordStore& s = p.store;
  const Bytes* row = currentRow(p);
  if (!row) return;
  const QString head = p.talkKuten + QStringLiteral("ギョウ") + num(s.curREC) + u' ' + p.talkMark[3];
  if (s.rangeMode == 1 || s.rangeMode == 3) {
    // The ends may have been marked backwards. They are ordered in local copies here, so the
    // stored mark keeps its direction, unlike in rangeReadingText.
    const int lo = std::clamp(std::min(s.rangeFirstItem, s.rangeLastItem), 0, s.layout.itemCount);
    const int hi = std::clamp(std::max(s.rangeFirstItem, s.rangeLastItem), 0, s.layout.itemCount);
    talkMain(p, head + sjisToText(itemSpan(p, *row, lo, hi)) + QStringLiteral("ｺｳﾓｸﾊﾝｲ指定ｱﾘ"));
    return;
  }
  // The record's last two bytes are not read out; max keeps a recLen below 2 from becoming a huge
  // size_t.
  const size_t len = static_cast<size_t>(std::max(0, s.recLen - 2));
  talkMain(p, head + trimHalfBlanks(sjisToText(std::string_view(*row).substr(0, std::min(len, row->size())))));
}

QString rangeReadingText(Program& p) {
  RecordStore& s = p.store;
  if (s.rangeMode == 0) return QString();
  // Swaps the ends in the store itself, so the mark stays in ascending order for whatever uses it
  // next.
  if (s.rangeFirstREC > s.rangeLastREC) swapV(s.rangeFirstREC, s.rangeLastREC);
  if (s.rangeFirstItem > s.rangeLastItem) swapV(s.rangeFirstItem, s.rangeLastItem);
  const int lo = std::clamp(s.rangeFirstItem, 0, s.layout.itemCount);
  const int hi = std::clamp(s.rangeLastItem, 0, s.layout.itemCount);
  int64_t first = s.rangeFirstREC, last = s.rangeLastREC;
  // An item range covers the whole file, so its stored record ends are ignored.
  if (s.rangeMode == 3) {
    first = 1;
    last = s.recordCount();
  }
  const Bytes next = textToSjis(QStringLiteral("次記録"));
  const size_t textLen = static_cast<size_t>(std::max(0, s.recLen - 2));
  Bytes out;
  bool overflow = false;
  for (int64_t r = std::max<int64_t>(first, 1); r <= last; ++r) {
    // text and the item spans are views into rec, so the record must be held in a local variable
    // for the whole pass.
    const Bytes rec = getREC(p, r);
    std::string_view text(rec);
    text = text.substr(0, std::min(textLen, text.size()));
    if (s.rangeMode == 2)
      out += text;
    else
      out += trimBytes(itemSpan(p, text, lo, hi));
    out += next;
    // The reading ends once it is past the limit, with the message once.
    if (out.size() > static_cast<size_t>(kReadingLimit)) {
      overflow = true;
      break;
    }
  }
  QString t = sjisToText(out);
  if (overflow)
    t += kReadingOverflow;
  else
    t += s.rangeMode == 1 ? QStringLiteral("たいかく範囲あり")
                          : s.rangeMode == 2 ? QStringLiteral("記録範囲あり") : QStringLiteral("項目範囲あり");
  return t;
}

void Hread(Program& p) {
  if (p.talkLevel == 0 || p.store.rangeMode == 0) return;
  // Pending events may change or clear the mark, so the text is built only afterwards, and
  // rangeReadingText tests the mode again.
  p.processEvents();
  const QString text = rangeReadingText(p);
  // Asked after the text is built, so the speech interval is judged at the moment of speaking.
  if (!talkGuard(p)) return;
  talkMain(p, text.trimmed());
}

QString currentCellGuide(Program& p, const QString& boxText) {
  const RecordStore& s = p.store;
  const int64_t n = s.recordCount();
  QString cell;
  if (const Bytes* row = currentRow(p); row && s.curItem >= 0 && s.curItem <= s.layout.itemCount)
    cell = trimHalfBlanks(itemText(p, *row, s.curItem));
  if (cell.isEmpty()) cell = QStringLiteral("ブランク");
  const QString box = trimmedBlank(boxText) ? QStringLiteral("ブランク") : boxText;
  QString remark;
  // The order decides: in a file of one record, record 1 is called the last row and not the first,
  // and in an empty file it is a new row.
  if (s.curREC > n)
    remark = QStringLiteral("､新規ｷﾞｮｳです");
  else if (s.curREC == n)
    remark = QStringLiteral("､最終ｷﾞｮｳです");
  else if (s.curREC == 1)
    remark = QStringLiteral("､先頭ｷﾞｮｳです");
  // Bounded by the size of the name table and not by itemCount, so an item past the last one still
  // gets the name in its slot while its cell reads as blank.
  const QString name = s.curItem >= 0 && s.curItem < kMaxItems ? s.layout.itemName[static_cast<size_t>(s.curItem)] : QString();
  return QStringLiteral("項目") + numText(static_cast<long long>(s.curItem)) + QStringLiteral("､") + name +
         QStringLiteral("｡既存データ ") + cell + QStringLiteral("､入力ボックスは､") + box + remark + QStringLiteral("､ｷﾞｮｳ") +
         numText(static_cast<long long>(s.curREC)) + QStringLiteral("､ｾﾞﾝｷﾞｮｳｽｳﾊ") + numText(static_cast<long long>(n)) +
         QStringLiteral("､ﾌｧｲﾙ名は") + s.dataPath;
}

}  // namespace vok
