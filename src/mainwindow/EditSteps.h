#pragma once
// The steps the editing commands of the main window, the sheet and the grid
// share: the refusal of a change to the data file, the commit of the input
// box, the cell redisplay and the box reset. One function each, so that
// every front end refuses, commits and redraws alike.
#include <QString>

#include "app/Program.h"

namespace vok {

// The input box's text ("" before the main window exists).
QString inputBoxText(Program& p);
// The text offered for editing in the input box: shown whole without the
// automatic commit (the cursor stays), all of it selected, the box focused.
void offerInBox(Program& p, const QString& text);

// True (after a beep, and the read-only message where that is the reason)
// when the data file may not be changed now: a whole-file operation runs,
// a width change is only previewed, or the file is read-only.
bool fileChangeRefused(Program& p);
// True (after a beep) when the cursor may not leave its record now.
bool cursorMoveRefused(Program& p);

// The box's text, when it is more than blanks, into the current cell; with
// write the record is then written too.
void commitBox(Program& p, bool write);
// The status fields and the view for the cursor's cell.
void cellRedisplay(Program& p);
// The input box emptied and focused.
void boxReset(Program& p);
// The current cell's text without its outer blanks.
QString currentCellText(Program& p);
// Ctrl+D: the cell's text into cellBuf, the cell set from the box (blank
// between entries), then the next item.
void cutCell(Program& p, const QString& boxText);

}  // namespace vok
