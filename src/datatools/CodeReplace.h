#pragma once
// Codes turned into texts through a code file: every cell of the current
// item (or of the marked block) that equals a code in item 0 of another
// data file gets that code record's text item.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

// "ｺｰﾄﾞﾌｧｲﾙによる置換": refuses a read-only file and a file without records,
// else runs codeReplace.
void mnuDICT_Click(Program& p);

// Asks for the code file and its text item, then whether case counts, and
// rewrites the cells in place: at most one cell per record (the first item
// whose text is a code), the first code record of a code winning.
void codeReplace(Program& p);

}  // namespace vok
