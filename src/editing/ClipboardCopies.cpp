#include "editing/ClipboardCopies.h"

#include <algorithm>

#include "platform/Beep.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kToClipboard = QStringLiteral("クリップボードに");
const QString kStopHint = QStringLiteral("中止の際はＥＳＣを－－－");

std::string_view trimHalfBlankView(std::string_view v) {
  const size_t a = v.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return v.substr(a, v.find_last_not_of(' ') - a + 1);
}

// The current record's row of the record window, which holds its edits not
// yet written; nullptr when the window does not hold it.
const Bytes* windowRow(Program& p, int64_t r) {
  RecordStore& s = p.store;
  const int64_t k = s.curREC - s.winTop + 1;
  if (r != s.curREC || k < 1 || k > 300) return nullptr;
  return &s.recBuf(static_cast<int>(k));
}

// Record r as the user sees it: the window's row for the current record,
// the file's record otherwise.
Bytes recordOf(Program& p, int64_t r) {
  if (const Bytes* w = windowRow(p, r)) return *w;
  return getREC(p, r);
}

// The marked range, ordered. Records start at 1: bounds that name no
// record stand for all records.
struct Span {
  int64_t r1 = 1, r2 = 0;
  int i1 = 0, i2 = 0;
  int64_t rows() const { return std::max<int64_t>(0, r2 - r1 + 1); }
  int items() const { return std::max(0, i2 - i1 + 1); }
};

Span markedSpan(Program& p) {
  const RecordStore& s = p.store;
  Span sp;
  if (s.rangeFirstREC < 1 || s.rangeLastREC < 1) {
    sp.r1 = 1;
    sp.r2 = s.recordCount();
  } else {
    sp.r1 = std::min(s.rangeFirstREC, s.rangeLastREC);
    sp.r2 = std::max(s.rangeFirstREC, s.rangeLastREC);
  }
  sp.i1 = std::max(0, std::min(s.rangeFirstItem, s.rangeLastItem));
  sp.i2 = std::min(s.layout.itemCount, std::max(s.rangeFirstItem, s.rangeLastItem));
  return sp;
}

// The current record's line: the record's text with its CR LF; the new
// record past the end only with what was typed into it.
Bytes currentLine(Program& p) {
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  const size_t text = static_cast<size_t>(s.recLen - 2);
  const Bytes* w = windowRow(p, s.curREC);
  Bytes row = w ? w->substr(0, text) : Bytes();
  if (s.curREC > s.recordCount()) {
    const size_t end = row.find_last_not_of(' ');
    row.resize(end == Bytes::npos ? 0 : end + 1);
    if (row.empty()) return row;
  }
  row.resize(text, ' ');
  return row + "\r\n";
}

// The range's cells joined row by row, each row ending in CR LF; comma
// puts "," between the cells of a row.
Bytes rangeLines(Program& p, const Span& sp, bool comma) {
  Bytes out, rec;
  for (int64_t r = sp.r1; r <= sp.r2; ++r) {
    rec = recordOf(p, r);
    for (int i = sp.i1; i <= sp.i2; ++i) {
      out += itemBytes(p, rec, i);
      if (comma && i < sp.i2) out += ',';
    }
    out += "\r\n";
  }
  return out;
}

QString rangeSpoken(const Span& sp, const QString& tail) {
  return kToClipboard + numText(static_cast<long long>(sp.rows())) + QStringLiteral("ぎょう") +
         numText(static_cast<long long>(sp.items())) + tail;
}

// Goes over the records of a column copy: the marked record range, else
// every record. cell gets each record's bytes of the current item. False
// when the user stopped it.
template <class Cell>
bool eachCell(Program& p, int64_t r1, int64_t r2, Cell&& cell) {
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  const int item = s.curItem;
  const size_t start = static_cast<size_t>(s.layout.itemStart[static_cast<size_t>(item)] - 1);
  const size_t width = static_cast<size_t>(s.layout.itemWidth[static_cast<size_t>(item)]);
  const Bytes blank(width, ' ');
  RecordReader rd(s.file1, s.recLen, r1);
  int64_t k = 0;
  for (int64_t r = r1; r <= r2; ++r, ++k) {
    // The event loop lets the stop button act; running it for every one of
    // a million records would cost more than the copy.
    if (k % 256 == 0) p.processEvents();
    if (stopRequested(p)) return false;
    const char* rec = rd.next();
    if (const Bytes* w = windowRow(p, r)) {
      cell(std::string_view(*w).substr(std::min(start, w->size()), width));
    } else if (rec && start + width <= static_cast<size_t>(s.recLen)) {
      cell(std::string_view(rec + start, width));
    } else {
      cell(std::string_view(blank));
    }
  }
  return true;
}

// The records of a column copy.
void columnRecords(Program& p, int64_t& r1, int64_t& r2) {
  const RecordStore& s = p.store;
  r1 = 1;
  r2 = s.recordCount();
  if (s.rangeMode == 2 && s.rangeFirstREC >= 1 && s.rangeLastREC >= 1) {
    r1 = std::min(s.rangeFirstREC, s.rangeLastREC);
    r2 = std::max(s.rangeFirstREC, s.rangeLastREC);
  }
}

// Ends a column copy; false when it was stopped (nothing more happens).
bool endColumn(Program& p, bool done) {
  closeProgress(p);
  p.msgVar[0] = 0;
  return done;
}

void copyColumn(Program& p, bool comma) {
  if (refuseWhenBusy(p)) return;
  showProgress(p, kStopHint);
  int64_t r1 = 1, r2 = 0;
  columnRecords(p, r1, r2);
  Bytes out;
  bool firstCell = true;
  const bool done = eachCell(p, r1, r2, [&](std::string_view c) {
    if (comma) {
      if (!firstCell) out += ',';
      out += trimHalfBlankView(c);
    } else {
      out += c;
      out += "\r\n";
    }
    firstCell = false;
  });
  if (!endColumn(p, done)) return;
  if (comma) {
    out = Bytes(trimHalfBlankView(out)) + "\r\n";
    copyToClipboard(p, sjisToText(out), kToClipboard + QStringLiteral("1列 コンマ区切りでコピーされました "));
  } else {
    out += "\r\n";
    copyToClipboard(p, sjisToText(out), QStringLiteral("クリップボードに1列　改行区切りでコピーされました "));
  }
}

void rangeCopy(Program& p, bool append) {
  if (refuseWhenBusy(p)) return;
  const RecordStore& s = p.store;
  const QString old = append ? userClipboardText(p) + QStringLiteral("\r\n") : QString();
  if (s.rangeMode == 0) {
    copyToClipboard(p, old + sjisToText(currentLine(p)),
                    kToClipboard + numText(1LL) +
                        (append ? QStringLiteral("ぎょう追加されました ") : QStringLiteral("ぎょうコピーされました ")));
    return;
  }
  const Span sp = markedSpan(p);
  const Bytes lines = rangeLines(p, sp, false);
  if (!append) beep();
  copyToClipboard(p, old + sjisToText(lines),
                  rangeSpoken(sp, append ? QStringLiteral("列追加されました ") : QStringLiteral("列コピーされました ")));
}

}  // namespace

void copyRangeClip(Program& p) { rangeCopy(p, false); }

void appendRangeClip(Program& p) { rangeCopy(p, true); }

void copyRowComma(Program& p) {
  if (refuseWhenBusy(p)) return;
  RecordStore& s = p.store;
  if (s.rangeMode == 0) {
    const Bytes* w = windowRow(p, s.curREC);
    const Bytes row = w ? *w : Bytes();
    Bytes out;
    for (int i = 0; i <= s.layout.itemCount; ++i) {
      if (i > 0) out += ',';
      out += trimHalfBlankView(itemBytes(p, row, i));
    }
    copyToClipboard(p, sjisToText(Bytes(trimHalfBlankView(out)) + "\r\n"),
                    kToClipboard + QStringLiteral("1行のセルデータがコンマ区切りでコピーされました "));
    return;
  }
  const Bytes lines = rangeLines(p, markedSpan(p), true);
  beep();
  copyToClipboard(p, sjisToText(lines), kToClipboard + QStringLiteral("指定範囲のデータがコンマ区切りでコピーされました "));
}

void copyColComma(Program& p) { copyColumn(p, true); }

void copyColCR(Program& p) { copyColumn(p, false); }

void appendColClip(Program& p) {
  if (refuseWhenBusy(p)) return;
  showProgress(p, kStopHint);
  const QString old = userClipboardText(p);
  const QString crlf = QStringLiteral("\r\n");
  QString out;
  qsizetype pos = 0;
  int w = 0;
  const bool done = eachCell(p, 1, p.store.recordCount(), [&](std::string_view c) {
    // The next old line; past the last one, blanks as wide as it was, so
    // the new column stays aligned.
    const qsizetype q = old.indexOf(crlf, pos);
    if (q >= 0) {
      const QString line = old.mid(pos, q - pos);
      w = sjisLen(line);
      pos = q + 2;
      out += line;
    } else {
      out += QString(w, u' ');
    }
    out += sjisToText(c);
    out += crlf;
  });
  if (!endColumn(p, done)) return;
  // The old lines not used follow whole.
  out += old.mid(pos);
  out += crlf;
  copyToClipboard(p, out, kToClipboard + QStringLiteral("1列追加されました "));
}

}  // namespace vok
