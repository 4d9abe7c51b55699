#pragma once
// The hand-over file "vokHAGAKI": five values, a search text, a count and
// that many text lines, in the free value format (values separated by
// commas or line ends, leading blanks skipped, double quotes enclosing a
// value that may hold commas).
#include <QString>
#include <QStringList>

#include "app/Program.h"

namespace vok {

// Splits bytes (Shift-JIS) into values of the free value format.
QStringList freeValues(const QByteArray& bytes);

// Reads folder + "vokHAGAKI" into the hand-over values and deletes it.
// hgRun is true only when the whole file was read; a file that cannot be
// read to its end is left where it is.
void readHandOver(Program& p, const QString& folder);

}  // namespace vok
