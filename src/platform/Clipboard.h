#pragma once
// The system clipboard, text only.
#include <QString>
#include <optional>

namespace vok {

// The clipboard's text; nothing when there is no clipboard or no text on it.
std::optional<QString> clipText();
void clipClear();
// Puts text on the clipboard as plain text (an empty text leaves it holding "").
void clipSetText(const QString& text);

}  // namespace vok
