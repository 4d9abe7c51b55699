#pragma once
// The word-processor editing of a one-item file: its records as lines of
// running text, and the text cut back into records of the item's width and
// written as the whole new file.
#include <QString>
#include <optional>
#include <vector>

#include "app/Program.h"
#include "store/WordText.h"

namespace vok {


// One line's bytes cut into record texts of width bytes each, no double-byte
// character split between two records, each filled with blanks to
// textLen bytes (the record without its CR LF). The first piece is always
// given; blank pieces that only trailing blanks follow are dropped.
std::vector<Bytes> cutWordLine(const Bytes& line, int width, int textLen);

// How a save ended.
enum class WordSaveEnd { Saved, Stopped, Failed };

// Replaces the open file by the records of text (lines split at CR LF, a
// final CR LF giving no further record) cut at width, and its layout file by
// the layout with that width, both through the safe rewrite. A stop or a
// failure leaves the old pair whole and the layout in memory as it was.
// width must lie in 1..recLen-2.
WordSaveEnd saveWordText(Program& p, const QString& text, int width);

// The width in twips of a text box showing chars bytes a line, and the
// window's width for it; nothing (after a beep) when chars is more than a
// record of class recClass holds.
std::optional<double> boxWide(int chars, int recClass, double* windowWidth);

// The line of a CR LF text in which a caret after p characters stands, from
// the line's start to its CR (included); blank with the caret at the start.
QString wordCaretLine(const QString& crlfText, int p);
// What a vertical move to p speaks: the first or last line marked as such,
// a blank line as "空行", any other line with the caret's place in percent.
QString wordMoveSpeech(const QString& crlfText, int p, const QString& suffix);

}  // namespace vok
