/*
 * Cuts items out of a record's bytes by position and puts them back at exactly the item's width.
 * Reads go through itemBytes, whose result itemText decodes; stores go through storeItemBytes,
 * which fits and justifies the bytes before putItem writes them at the item's start. The getters
 * and setters differ mainly in the shared buffer they use: the current row, recBuf(0) or
 * recBuf(-1). realignItems and insBlankItem instead build a new current row and assign it at the
 * end.
 */
#include "store/Items.h"

#include <algorithm>

#include "store/DataFile.h"

namespace vok {
namespace {

size_t startOf(const Program& p, int i) {
  // itemStart counts from 1, byte offsets from 0.
  return static_cast<size_t>(p.store.layout.itemStart[static_cast<size_t>(i)] - 1);
}
int widthOf(const Program& p, int i) { return p.store.layout.itemWidth[static_cast<size_t>(i)]; }
QString markOf(const Program& p, int i) { return p.store.layout.itemLR[static_cast<size_t>(i)]; }

void ensureLen(Bytes& row, size_t n) {
  if (row.size() < n) row.append(n - row.size(), ' ');
}

Bytes trimBlanks(const Bytes& b) {
  size_t a = b.find_first_not_of(' ');
  if (a == Bytes::npos) return {};
  size_t e = b.find_last_not_of(' ');
  return b.substr(a, e - a + 1);
}

// Start of the shortest tail of bytes that fits width, on a character
// boundary counted from the start.
size_t tailStart(std::string_view bytes, int width) {
  size_t n = bytes.size();
  size_t i = 0;
  // The walk runs forward because a CP932 trail byte can look like a lead byte. With a one-byte
  // character, two double-byte ones and width 3, i goes 0, 1, 3: the tail is two bytes and the
  // caller pads one blank.
  while (i < n && n - i > static_cast<size_t>(width))
    i += isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < n ? 2 : 1;
  return i;
}

// Puts item bytes (already exactly the width) into the row. Storing the last
// item blanks the spare bytes after it.
void putItem(const Program& p, Bytes& row, int i, const Bytes& item) {
  size_t st = startOf(p, i);
  int recLen = p.store.recLen;
  ensureLen(row, std::max(st + item.size(), static_cast<size_t>(recLen)));
  row.replace(st, item.size(), item);
  if (i == p.store.layout.itemCount) {
    size_t end = st + item.size();
    size_t textEnd = static_cast<size_t>(recLen - 2);
    // With recLen 256 and a last item ending at offset 200, bytes 200 to 253 become blanks; the
    // record's final two bytes are not touched.
    if (end < textEnd) std::fill(row.begin() + static_cast<long>(end), row.begin() + static_cast<long>(textEnd), ' ');
  }
}

}  // namespace

void appendFitted(Bytes& out, std::string_view bytes, int width, bool right) {
  if (width <= 0) return;
  if (right) {
    std::string_view t = bytes.substr(tailStart(bytes, width));
    out.append(static_cast<size_t>(width) - t.size(), ' ');
    out.append(t);
  } else {
    int n = sjisFitLen(bytes, width);
    out.append(bytes.substr(0, static_cast<size_t>(n)));
    out.append(static_cast<size_t>(width - n), ' ');
  }
}

Bytes fitJustify(std::string_view bytes, int width, bool right) {
  Bytes out;
  appendFitted(out, bytes, width, right);
  return out;
}

Bytes itemBytes(const Program& p, const Bytes& row, int i) {
  size_t st = startOf(p, i);
  size_t w = static_cast<size_t>(widthOf(p, i));
  // A row that ends before or inside the item still yields the full width, padded with blanks.
  Bytes out = st < row.size() ? row.substr(st, w) : Bytes();
  if (out.size() < w) out.append(w - out.size(), ' ');
  return out;
}

QString itemText(const Program& p, const Bytes& row, int i) { return sjisToText(itemBytes(p, row, i)); }

void storeItemBytes(const Program& p, Bytes& row, int i, const Bytes& bytes) {
  putItem(p, row, i, fitJustify(bytes, widthOf(p, i), markOf(p, i) == QLatin1String("R")));
}

QString getItemC(Program& p, int i) { return itemText(p, p.store.curRow(), i); }
QString getItem1(Program& p, int i) { return itemText(p, p.store.recBuf(0), i); }

QString getItemR(Program& p, int64_t n, int i) {
  // Overwrites the scratch row, so anything setItem1 stored there is lost.
  p.store.recBuf(-1) = getREC(p, n);
  return itemText(p, p.store.recBuf(-1), i);
}

void setItem(Program& p, const QString& text, int i) {
  // Characters are taken from the first while they fit; the rest is dropped
  // whatever the justification.
  Bytes b = textToSjis(text);
  // For "ABCDE" in an "R" item of width 3 this cut stores "ABC"; setItem1, which has no such cut,
  // stores "CDE".
  b.resize(static_cast<size_t>(sjisFitLen(b, widthOf(p, i))));
  storeItemBytes(p, p.store.recBuf(0), i, b);
}

void setItem1(Program& p, const QString& text, int i) { storeItemBytes(p, p.store.recBuf(-1), i, textToSjis(text)); }

void setItemFromEdit(Program& p, const QString& text) {
  storeItemBytes(p, p.store.curRow(), p.store.curItem, textToSjis(text));
  p.dispREC(p.store.curItem);
}

void realignItems(Program& p, int n) {
  RecordStore& s = p.store;
  Bytes& row = s.curRow();
  size_t recLen = static_cast<size_t>(s.recLen);
  ensureLen(row, recLen);
  Bytes result = row.substr(0, startOf(p, n));
  for (int i = n; i < s.layout.itemCount; ++i) {
    // The old padding must go first: "   ab" moved untrimmed into a left-justified width of 3
    // would keep only blanks. Reading from row while result grows keeps the source items intact.
    Bytes t = trimBlanks(itemBytes(p, row, i + 1));
    result += fitJustify(t, widthOf(p, i), markOf(p, i) != QLatin1String("L"));
  }
  // The last item has no successor, so its place is filled with blanks; when n is the last item,
  // it is simply cleared.
  if (result.size() < recLen) result.append(recLen - result.size(), ' ');
  result.resize(recLen);
  row = result;
}

void insBlankItem(Program& p, int n) {
  RecordStore& s = p.store;
  Bytes& row = s.curRow();
  size_t recLen = static_cast<size_t>(s.recLen);
  ensureLen(row, recLen);
  size_t st = startOf(p, n);
  Bytes result = row.substr(0, st);
  result.append(static_cast<size_t>(widthOf(p, n)), ' ');
  // The bytes from item n on move right unchanged by that item's width; they are not refitted as
  // in realignItems.
  result += row.substr(st);
  // Bytes pushed past the record text are lost; cut on a character boundary
  // so no half character is left at the end of the text.
  size_t textLen = recLen - 2;
  // With recLen 256 the text holds 254 bytes; a double-byte character at offsets 253 and 254 is
  // dropped whole, so keep is 253 and three blanks follow.
  size_t keep = static_cast<size_t>(sjisFitLen(result, static_cast<int>(textLen)));
  result.resize(keep);
  result.append(recLen - keep, ' ');
  row = result;
}

}  // namespace vok
