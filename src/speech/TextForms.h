#pragma once
// The written forms in which the text viewer's find looks for a word: case,
// character width and kana kind, as the Japanese code page's string
// conversions give them.
#include <QString>

namespace vok {

QString upperForm(const QString& s);
QString lowerForm(const QString& s);
// The first letter of each word upper-case, the rest lower-case; words are
// separated by blanks (half- or full-width), tabs and line ends.
QString properForm(const QString& s);
// Half-width characters as full-width: ASCII and the blank, half-width kana
// with their voiced marks joined (ｶﾞ becomes ガ).
QString wideForm(const QString& s);
// Full-width characters as half-width: ASCII letters, digits, signs, the
// blank and katakana (ガ becomes the two characters ｶﾞ).
QString narrowForm(const QString& s);
// Hiragana as katakana, and back.
QString katakanaForm(const QString& s);
QString hiraganaForm(const QString& s);

// Where a find hit and how long the form that matched is.
struct WordHit {
  int pos = 0;     // from 1; 0 when not found
  int length = 0;  // of the form that matched
};

// The word w in text from position from (from 1), as the text viewer's find
// looks for it: the exact form first, then upper case, lower case, proper
// case, full-width, half-width, katakana and hiragana; the first form found
// wins, wherever it stands. A blank word is found at from itself, unless the
// text is empty or from lies past its end.
WordHit findWordForms(const QString& text, const QString& w, int from);

}  // namespace vok
