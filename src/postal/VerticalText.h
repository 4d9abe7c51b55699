#pragma once
// Text set one character below the other: digits become kanji numerals, a
// dash (or the long-vowel mark) a vertical stroke, brackets corner brackets,
// and the bracketed company marks one character each. Both forms widen the
// text first, so half-width input gives the same as full-width.
#include <QString>

namespace vok {

// Widened; every digit, dash and bracket in its vertical form. As many
// characters as the widened text; its own output comes back unchanged.
QString kansuji(const QString& text);
// Widened; every （有）, （株）, （代） as ㈲, ㈱, ㈹. Apply before kansuji,
// which turns the brackets into corner brackets.
QString CoMark(const QString& text);

}  // namespace vok
