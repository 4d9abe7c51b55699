#pragma once
// The one place where Shift-JIS (code page 932) bytes and Unicode text meet.
// Records and items stay byte strings everywhere else; text is converted only
// at the edges (display, speech, clipboard, Qt APIs).
#include <QString>
#include <string>
#include <string_view>

namespace vok {

// A byte string of code page 932, one byte per position.
using Bytes = std::string;

// Decodes CP932 bytes. A byte that does not decode becomes bad (U+FFFD, or
// a narrow mark where a column of one byte is drawn); nothing that is only
// read and written back goes through here, so no byte is lost.
QString sjisToText(std::string_view bytes, QChar bad = QChar(0xFFFD));

// Encodes text as CP932. A character that CP932 cannot hold becomes "?".
Bytes textToSjis(const QString& text);

// Byte length of a text in CP932.
int sjisLen(const QString& text);

// True for the first byte of a double-byte CP932 character.
inline bool isLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Length of the longest prefix of bytes[0..maxLen) that ends on a character
// boundary (counting characters from the start of the bytes).
int sjisFitLen(std::string_view bytes, int maxLen);

}  // namespace vok
