#pragma once
// The shared text viewer: help texts and result files, read-only.
#include <QString>

#include "app/Program.h"

namespace vok {

// Shows the text file at path, captioned title.
void showTextFile(Program& p, const QString& path, const QString& title);

}  // namespace vok
