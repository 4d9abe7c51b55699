#pragma once
// Backups of the open data file and its layout file, and the discard of
// every edit since the last backup.
#include <QString>

#include "app/Program.h"

namespace vok {

// The backup names of a data file: beside it, the file name up to its first
// "." (a name without one gets one), then "vbk" and "kbk".
struct BackupNames {
  QString data, layout;
};
BackupNames backupNames(const QString& dataPath);

// Copies the data file and its layout file to their backups (each backup is
// replaced only when its new copy is complete). False after a reported
// failure.
bool makeBackup(Program& p);
// Asks, puts both backups back over the current files and reopens the
// document at record 1, item 0. Refused when no backup was made for the
// file now open.
void discardEdit(Program& p);

}  // namespace vok
