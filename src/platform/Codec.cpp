#include "platform/Codec.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vok {
namespace {

// iconv descriptors are not thread-safe; one pair per thread.
struct Iconvs {
  iconv_t toUtf16 = iconv_open("UTF-16LE", "CP932");
  iconv_t fromUtf16 = iconv_open("CP932", "UTF-16LE");
  ~Iconvs() {
    if (toUtf16 != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf16);
    if (fromUtf16 != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUtf16);
  }
};
Iconvs& iconvs() {
  thread_local Iconvs cd;
  return cd;
}

bool allAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

QString sjisToText(std::string_view bytes, QChar bad) {
  if (allAscii(bytes)) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  iconv_t cd = iconvs().toUtf16;
  std::vector<char16_t> out(bytes.size() + 4);
  QString result;
  result.reserve(static_cast<qsizetype>(bytes.size()));
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* o = reinterpret_cast<char*>(out.data());
    size_t oLeft = out.size() * sizeof(char16_t);
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    size_t produced = (out.size() * sizeof(char16_t) - oLeft) / sizeof(char16_t);
    result.append(QStringView(out.data(), static_cast<qsizetype>(produced)));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // Invalid or cut-off sequence: one replacement character per bad byte.
      result.append(bad);
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return result;
}

Bytes textToSjis(const QString& text) {
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() >= 0x80) { ascii = false; break; }
  if (ascii) return text.toLatin1().toStdString();
  iconv_t cd = iconvs().fromUtf16;
  Bytes result;
  result.reserve(static_cast<size_t>(text.size()) * 2);
  std::vector<char> out(static_cast<size_t>(text.size()) * 2 + 8);
  char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
  size_t inLeft = static_cast<size_t>(text.size()) * sizeof(char16_t);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* o = out.data();
    size_t oLeft = out.size();
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    result.append(out.data(), out.size() - oLeft);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // A character CP932 has no code for (or a lone surrogate).
      result.push_back('?');
      size_t skip = sizeof(char16_t);
      if (inLeft >= 4) {
        char16_t hi;
        std::memcpy(&hi, in, 2);
        if (hi >= 0xD800 && hi <= 0xDBFF) skip = 4;
      }
      in += skip;
      inLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return result;
}

int sjisLen(const QString& text) { return static_cast<int>(textToSjis(text).size()); }

int sjisFitLen(std::string_view bytes, int maxLen) {
  int i = 0;
  const int n = static_cast<int>(bytes.size());
  int limit = maxLen < n ? maxLen : n;
  if (limit <= 0) return 0;
  // A byte that can be no lead byte ends a character, whatever came before
  // it: the cut after it is a boundary without walking the text (the blank
  // padding of a cell makes this the rule).
  if (!isLeadByte(static_cast<unsigned char>(bytes[static_cast<size_t>(limit - 1)]))) return limit;
  while (i < limit) {
    int step = isLeadByte(static_cast<unsigned char>(bytes[static_cast<size_t>(i)])) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace vok
