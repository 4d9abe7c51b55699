#pragma once
// The main window's entry of the reformatting window.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

// "書式による項目ﾃﾞｰﾀかきかえ": the reformatting window for the marked range
// of a writable file; without a range it asks for one, on a read-only file
// it beeps with the read-only warning.
void mnuF_Click(Program& p);

void wireReformatMenus(MenuCommands& m, Program& p);

}  // namespace vok
