#pragma once
// Opening what the current cell names: a web address in the browser, a data
// file in a second copy of this program. Nothing a cell says is ever run.
#include <QString>

#include "app/Program.h"

namespace vok {

// Shift+F5: the current cell's text as stored in the file. A blank cell, a
// program name and anything that cannot be opened beep.
void openCellLink(Program& p);

// Starts a second copy of the program on the data file name (a name without
// "/" at its start is looked for in the open file's folder), offering to
// make it when it or its layout file is missing. 0 when the copy started,
// 99 when nothing was started.
int LinkOpen(Program& p, const QString& name);

// The full path of the data file name when it and its layout file exist;
// otherwise asks whether to make it and gives the made file's path, or "".
QString testKizon(Program& p, const QString& name);

}  // namespace vok
