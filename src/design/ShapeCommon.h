#pragma once
// Small pieces shared by the width, join and split rewrites.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "app/Program.h"

namespace vok::shape {

// Bytes without the half-width blanks at either end. A blank is never part
// of a double-byte character, so trimming bytes trims the text.
// Asked of every cell of every record: the blank tail that pads most cells
// is passed eight bytes at a time.
inline std::string_view trimmed(std::string_view v) {
  constexpr uint64_t kBlanks = 0x2020202020202020ULL;
  size_t e = v.size();
  for (uint64_t w; e >= 8; e -= 8) {
    std::memcpy(&w, v.data() + e - 8, 8);
    if (w != kBlanks) break;
  }
  while (e > 0 && v[e - 1] == ' ') --e;
  size_t a = 0;
  while (a < e && v[a] == ' ') ++a;
  return v.substr(a, e - a);
}

// "R" in either case, blanks around it allowed (asked per cell of every
// record, so without building a string).
inline bool isRight(const ItemLayout& L, int i) {
  const QString& m = L.itemLR[static_cast<size_t>(i)];
  int marks = 0;
  bool r = false;
  for (QChar ch : m) {
    if (ch.isSpace()) continue;
    ++marks;
    r = ch == u'R' || ch == u'r';
  }
  return marks == 1 && r;
}

// The preview of a width change is over: the file's shape is the layout's.
inline void endPreview(RecordStore& s) {
  s.widthChangePending = false;
  s.previewFileClass = 0;
  s.previewFileWidths.clear();
}

// Pads or cuts the record text to textLen bytes and closes it by CR LF.
inline void closeRecord(Bytes& out, size_t textLen) {
  if (out.size() > textLen) out.resize(textLen);
  out.append(textLen - out.size(), ' ');
  out.append("\r\n", 2);
}

}  // namespace vok::shape
