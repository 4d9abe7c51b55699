#pragma once
// Alt+N and Alt+M of the speaking windows: the current cell, and the current
// record or the marked range; the reading of a whole marked range, and the
// status announcement of the current cell.
#include <QString>

#include "app/Program.h"

namespace vok {

// The current cell with its record and item numbers and the item's name.
// Guarded (speech on, interval passed).
void talkCell(Program& p);
// The current record, or its marked items when a block or an item range is
// marked. Guarded.
void talkLine(Program& p);

// A reading of many records stops once its text passes this many bytes,
// with the overflow message as its end.
constexpr int kReadingLimit = 51000;
extern const QString kReadingOverflow;  // "50000文字の読み込みバッファがオーバしました"

// The text Hread speaks for the marked range (its ends put in order, as
// Hread leaves them); "" without a range.
QString rangeReadingText(Program& p);
// Reads the marked range aloud: a block's cells record by record, whole
// records, or an item range over every record. Nothing with speech off.
void Hread(Program& p);

// The status announcement of the current cell (Ctrl+F2); boxText is the
// main window's input box.
QString currentCellGuide(Program& p, const QString& boxText);

}  // namespace vok
