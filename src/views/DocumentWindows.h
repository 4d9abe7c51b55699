#pragma once
// The one rule for keeping the document's windows from taking input while a
// window that replaces or reshapes the document is open.
#include "app/Program.h"

namespace vok {

// The main window and the sheet, card and grid views, as far as they
// exist, enabled or disabled together.
void enableDocumentWindows(Program& p, bool on);

}  // namespace vok
