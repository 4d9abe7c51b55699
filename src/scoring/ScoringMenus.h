#pragma once
// The scoring board's entries on the main window and its port.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

// mnuSAITEN and mnuHENSA.
void wireScoringMenus(MenuCommands& m, Program& p);
// The port through which Ctrl+keypad 2 opens the board.
void installScoringWindows(Program& p);

}  // namespace vok
