#pragma once
// What the imports of outside files (CSV, text, WAV) share: how they end,
// the question before an existing file is replaced, and the open of the new
// file as the document.
#include <QString>

#include "app/Program.h"

namespace vok {

enum class ImportResult {
  Opened,     // the new file was written and is the open document
  Written,    // the new file was written (its open is the caller's step)
  Cancelled,  // the user said no; nothing was written
  Refused,    // the outside file was refused with a message; nothing written
  Stopped,    // the user stopped the conversion; nothing was written
  Failed,     // writing or opening failed, after a message; an older file
              // of the new name is as it was
};

// The same name with its folder kept and the file name's extension (from
// the first "." of the file name, not of the folders) replaced by ending.
QString replaceExtension(const QString& path, const QString& ending);

// True when neither the data file path nor its layout file exists, or the
// user agreed (OK) to have them made anew.
bool askReplace(Program& p, const QString& path);

// Opens the new file as the document (no backup copy). On a failure the
// user has heard why and the start window is as it was.
ImportResult openImported(Program& p, const QString& path);

// Messages of the imports.
void tellInputUnreadable(Program& p);
// err: why the new file could not be made (its rewrite's error).
void tellOutputUncreatable(Program& p, int err);

}  // namespace vok
