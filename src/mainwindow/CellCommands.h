#pragma once
// The main window's cell and clipboard commands: the cell into the input
// box (Ctrl+U), the cell cut into the cut buffer (Ctrl+D), the first item of
// the next record (Ctrl+P), the cell to the clipboard, the clipboard
// cleared, and the entries of the format rewrite and character conversion.
#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void cellToInputBox(Program& p);   // Ctrl+U
void cutCellToBuffer(Program& p);  // Ctrl+D: the cell blanked whatever the box holds
void toNextRecordStart(Program& p);  // Ctrl+P
// The trimmed cell text, and only it, left on the clipboard; confirmation
// is spoken where the clipboard is not the speech route.
void copyCellToClipboard(Program& p, const QString& confirmation);
// The clipboard emptied; returns the text to confirm it with.
void clearClipboard(Program& p);

void wireCellMenus(MenuCommands& m, Program& p);

}  // namespace vok
