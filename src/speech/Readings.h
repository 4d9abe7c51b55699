#pragma once
// Readings of single characters, so that a bare letter or symbol is spoken
// by name ("a" -> "ｺﾓｼﾞｴｰ").
#include <QString>

namespace vok {

// The reading of the character given; "" for an empty argument; a character
// without a reading comes back unchanged. Of a longer text only the first
// character counts.
QString charYomi(const QString& c);

}  // namespace vok
