#pragma once
// A one-item file read as running text, for the word-processor editing.
#include <QString>

#include "app/Program.h"

namespace vok {

// The records of the open file as lines (each ended by CR LF), the item's
// text without its trailing blanks. The current record is written first, so
// the text holds the last edit. False when the user stopped the load.
bool loadWordText(Program& p, QString& text);

}  // namespace vok
