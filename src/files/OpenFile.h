#pragma once
// The open sequence: makes a data file the open document and shows it.
#include <QString>

#include "app/Program.h"

namespace vok {

enum class OpenResult {
  Opened,
  LayoutFailed,  // the layout file was refused (its reader told the user)
  DataFailed,    // the data file could not be opened
};

struct OpenOptions {
  bool backup = true;      // copy the pair to the "vbk"/"kbk" backups
  bool sheetView = false;  // always show the sheet view (the command line)
};

// Opens path (absolute) as the current data file. On a refused layout the
// previous names come back and a beep sounds; on a data file that cannot be
// opened the previous names and layout come back too, and nothing else
// changes. The caller shows its own message for DataFailed.
OpenResult openDataFile(Program& p, const QString& path, const OpenOptions& o = {});

}  // namespace vok
