#pragma once
// The postal-code dictionary that stands in for the input method's: the
// public-domain SKK-JISYO.zipcode (Debian's skkdic-extra), EUC-JIS-2004 text
// with ";;" comment lines and entries "NNNNNNN /candidate/candidate/.../".
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vok {

class PostalDictionary {
 public:
  // Reads the dictionary bytes. Comments and lines that are not an entry of
  // seven digits with at least one candidate are passed over; of a code that
  // appears twice, the first entry holds.
  static PostalDictionary parse(std::string_view bytes);

  // The first candidate of a code of seven ASCII digits, or nothing (also
  // for a candidate that does not decode).
  std::optional<QString> lookup(std::string_view code) const;
  size_t size() const { return first_.size(); }

 private:
  std::unordered_map<uint32_t, std::string> first_;  // still EUC-JIS-2004
};

// Where Debian installs the dictionary.
QString installedPostalDictionaryPath();

// The program's dictionary, read once when first needed; nullptr when the
// file is missing or unreadable (asked again at the next call).
const PostalDictionary* postalDictionary();
// The file postalDictionary() reads (tests name their own); the one read
// before is forgotten. An empty path goes back to the installed one.
void setPostalDictionaryPath(const QString& path);
QString postalDictionaryPath();

}  // namespace vok
