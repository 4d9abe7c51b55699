#pragma once
// Any text file made a data file of this system (one item of 254 bytes, a
// record per piece of a line), and the list of the data files of a folder.
#include <QString>
#include <QStringList>

#include "app/Program.h"

namespace vok {

// Converts the text file source into the data file target (replacing it as
// a whole, with its layout file). result: "" when converted or stopped
// (after a stop msgVar(0) stays 1 and nothing is written), "出力ﾌｧｲﾙが開けない"
// when the target cannot be made, "er" when the pair cannot be written.
// After a conversion file 1 is closed and dataPath is the target; opening it
// is the caller's step.
void convToCalc(Program& p, const QString& source, const QString& target, QString& result);

// The records a line of text becomes: pieces of at most 253 bytes (254 when
// a double-byte character carried over from the previous piece), split only
// between characters, each padded to 254 bytes with CR LF after it.
std::vector<Bytes> lineToRecords(std::string_view line);

// The data files of folder that have a layout partner ("K" + the name,
// either case of the "K"), plain names in the order of the layout files.
QStringList listCalcFiles(const QString& folder);

}  // namespace vok
