/*
 * Looks up the place text for a seven-digit postal code. parse() turns the file's bytes into a map
 * from the code's number to the first candidate's raw bytes, and lookup() decodes those bytes to a
 * QString only when a code is asked for. The path and the loaded dictionary share one static
 * object, which postalDictionary() fills on demand and setPostalDictionaryPath() empties.
 */
#include "platform/PostalDictionary.h"

#include <iconv.h>

#include <QFile>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/PlainFile.h"

namespace vok {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The fixed length keeps leading zeros unambiguous: "0600001" becomes 60001, and no other accepted
// string gives that number. The largest key, 9999999, fits easily in 32 bits.
std::optional<uint32_t> codeKey(std::string_view s) {
  if (s.size() != 7) return std::nullopt;
  uint32_t k = 0;
  for (char c : s) {
    if (!isDigit(c)) return std::nullopt;
    k = k * 10 + static_cast<uint32_t>(c - '0');
  }
  return k;
}

// The whole text decoded, or nothing when a byte sequence is not
// EUC-JIS-2004.
std::optional<QString> decodeEuc(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-16LE", "EUC-JISX0213");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::vector<char16_t> out(bytes.size() * 2 + 4);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* o = reinterpret_cast<char*>(out.data());
  size_t oLeft = out.size() * sizeof(char16_t);
  const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
  // A shift state left open has nothing more to give in this encoding.
  const size_t f = r == static_cast<size_t>(-1) ? r : iconv(cd, nullptr, nullptr, &o, &oLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || f == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  const size_t n = (out.size() * sizeof(char16_t) - oLeft) / sizeof(char16_t);
  return QString(reinterpret_cast<const QChar*>(out.data()), static_cast<qsizetype>(n));
}

struct Loaded {
  QString path;
  std::unique_ptr<PostalDictionary> dict;
};
Loaded& loaded() {
  static Loaded l{installedPostalDictionaryPath(), nullptr};
  return l;
}

}  // namespace

PostalDictionary PostalDictionary::parse(std::string_view bytes) {
  PostalDictionary d;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Eleven bytes is the shortest entry: seven digits, a space, a slash, a one-byte candidate and
    // its closing slash.
    if (line.size() < 11 || line[7] != ' ' || line[8] != '/') continue;  // also every ";;" line
    const auto key = codeKey(line.substr(0, 7));
    if (!key) continue;
    // The candidate starts at byte 9. In "0600001 /AB/CD/" the next slash is at 11, so "AB" is
    // kept; a slash at 9 would mean an empty candidate.
    const size_t close = line.find('/', 9);
    if (close == std::string_view::npos || close == 9) continue;
    // emplace leaves an existing key alone, which is what lets the first entry win.
    d.first_.emplace(*key, std::string(line.substr(9, close - 9)));
  }
  return d;
}

std::optional<QString> PostalDictionary::lookup(std::string_view code) const {
  const auto key = codeKey(code);
  if (!key) return std::nullopt;
  const auto it = first_.find(*key);
  if (it == first_.end()) return std::nullopt;
  return decodeEuc(it->second);
}

QString installedPostalDictionaryPath() { return QStringLiteral("/usr/share/skk/SKK-JISYO.zipcode"); }

const PostalDictionary* postalDictionary() {
  Loaded& l = loaded();
  if (!l.dict) {
    QByteArray bytes;
    if (!readPlainFile(QFile::encodeName(l.path), bytes)) return nullptr;
    l.dict = std::make_unique<PostalDictionary>(
        PostalDictionary::parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
  }
  return l.dict.get();
}

void setPostalDictionaryPath(const QString& path) {
  Loaded& l = loaded();
  l.path = path.isEmpty() ? installedPostalDictionaryPath() : path;
  // This destroys the dictionary, so a pointer obtained from postalDictionary() must not be used
  // after this call.
  l.dict.reset();
}

QString postalDictionaryPath() { return loaded().path; }

}  // namespace vok
