#pragma once
// The pure part of typing into the input box: how a text that runs past
// the item is cut.
#include <QString>

namespace vok {

// The longest start of text whose Shift-JIS form fits in width bytes
// without splitting a double-byte character.
QString fitToWidth(const QString& text, int width);

}  // namespace vok
