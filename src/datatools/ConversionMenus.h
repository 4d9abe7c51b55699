#pragma once
// The main window's entry of the character conversion window.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

// "英数字ｶﾅ半/全､大/小変換､空白削除(&C)": the conversion window, both its
// buttons enabled.
void mnuEOCR_Click(Program& p);

void wireConversionMenus(MenuCommands& m, Program& p);

}  // namespace vok
