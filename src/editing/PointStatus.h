#pragma once
// What the move-point window's status keys say: the pending operation with
// its point, the cell, the entry settings, the item, the record, the file
// and the always-shown item.
#include <QString>
#include <optional>

#include "app/Program.h"

namespace vok {

// The text of a status key (vbKeyCode and modifier mask 1 Shift, 2 Ctrl,
// 4 Alt), or nothing for another key. pointText: the window's point line.
std::optional<QString> pointStatusText(Program& p, int key, int shift, const QString& pointText);

}  // namespace vok
