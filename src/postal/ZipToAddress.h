#pragma once
// One cell's postal code turned into the address it stands for, as the
// conversion window's input method would have typed it: the code part
// checked, looked up in the postal dictionary, the prefecture dropped or the
// code put in front as the window's options say.
#include <QString>

namespace vok {

class PostalDictionary;

struct ZipOptions {
  bool dropPrefecture = true;  // Check1 "府県名省略"
  bool prefixCode = false;     // Check2 "ZIP部付加"
};

enum class ZipOutcome {
  NotACode,   // not "NNN-NNNN" at the start: the text comes back as given
  NotFound,   // a code the dictionary does not hold: the text as given
  Converted   // the address (and what followed the code)
};

struct ZipResult {
  ZipOutcome outcome = ZipOutcome::NotACode;
  QString code;  // the code part as read, half width
  QString text;  // the conversion, or the given text
};

// The names a Check1 conversion drops from the start of an address.
bool startsWithPrefecture(const QString& address, QString* name = nullptr);

// text: the cell text. Leading blanks are skipped; the first eight
// characters (full-width digits and "－" read as half width) must be three
// digits, "-" and four digits; whatever follows them follows the address.
ZipResult ZIP2AD(const QString& text, const ZipOptions& o, const PostalDictionary* dict);

}  // namespace vok
