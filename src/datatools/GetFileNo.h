#pragma once
// Asks for an item of another data file.
#include "app/Program.h"

namespace vok {

// Shows the other-file item picker. Afterwards store.outDrive and
// store.outPath name the chosen file, store.oth holds its layout and
// msgVar(0) the chosen item (0 or more), or -1 when the user cancelled.
// Returns the choice as a text, for information only: the path, " ITEM= "
// and the item number with a blank before a number that is not negative.
QString getfileno(Program& p);

}  // namespace vok
