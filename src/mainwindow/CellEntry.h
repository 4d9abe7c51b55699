#pragma once
// The pure parts of typing into the input box: what a change of its text
// says aloud, and how a text that runs past the item is cut.
#include <QString>

namespace vok {

// The changed part of a text with its kind word: inserted before the end
// (" 挿入"), appended (no word), deleted (" 削除") or overwritten
// (" うわがき"). The two texts differ.
QString changeText(const QString& oldText, const QString& newText);
// changeText followed by " ざん", the bytes still free in the item (width
// minus the box's Shift-JIS length, may be negative) and "バイト".
QString entrySpeech(const QString& oldText, const QString& newText, int itemWidth);

// The longest start of text whose Shift-JIS form fits in width bytes
// without splitting a double-byte character.
QString fitToWidth(const QString& text, int width);

}  // namespace vok
