#pragma once
// The main window's data menus: the search, the extractions, the item
// structure entries beside them and their how-to messages.
#include <QString>
#include <cstdint>

#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

// "項目幅自動調整": the current item, or the marked items, fitted to their
// longest entry plus 4 bytes.
void mnua_Click(Program& p);
// "記録ﾌﾞﾛｯｸ抽出ﾌｧｲﾙ作成(&B)": the marked records into an output file.
void mnuBROCK_Click(Program& p);
// "検索抽出ﾌｧｲﾙ作成(&T)": the string extraction, with the input box's text.
void mnuFIND_Click(Program& p);
// "多重検索抽出ﾌｧｲﾙ作成(&M)": the condition extraction.
void mnuMFIND_Click(Program& p);
// "多記録項目ﾌﾞﾛｯｸ抽出(&M)": the block window.
void mnuMBROCK_Click(Program& p);
// "ﾗﾝﾀﾞﾑ抽出ﾌｧｲﾙ作成": asks the count, then the output file.
void mnuRND_Click(Program& p);
// "表ﾃﾞｻﾞｲﾝの全体的変更": the table designer on the open file's layout.
void mnuKOUMOKU_Click(Program& p);
// "配置（ＲまたはＬ）の変更": the justification label's own toggle.
void mnuRL_Click(Program& p);
// The how-to messages.
void mnuITEMINS_Click(Program& p);
void mnuITEMDEL_Click(Program& p);
void mnuITEMMOVE_Click(Program& p);

// Whether a count of the random extraction is taken: not 0 and not above
// the record count (negative and fractional counts pass on as they are).
bool randomCountAccepted(double n, int64_t recordCount);

// The help text of the block extraction window.
QString blockHelpText();

void wireDataMenus(MenuCommands& m, Program& p);

}  // namespace vok
