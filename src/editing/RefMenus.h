#pragma once
// The main window's reference file entries: 表示 shows or hides the
// reference windows, 追加・表示 adds a file, the hidden 参照ファイルクリア
// closes them all.
#include "app/Program.h"

namespace vok {

class MenuCommands;

void mnuREF_Click(Program& p, bool checked);
void mnuREFadd_Click(Program& p);
void mnuREFCLR_Click(Program& p);
void wireReferenceMenus(MenuCommands& m, Program& p);

}  // namespace vok
