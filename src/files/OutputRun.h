#pragma once
// The commands that the output-file window runs itself once the name is
// ready: the random extraction ("RND"), the save under another name
// ("saveas"), the marked record block ("rtenki") and the conversion of a
// text file ("CVVOKF"); and the question after a written file.
#include <QString>
#include <random>

#include "app/Program.h"
#include "files/FilesPort.h"

namespace vok {

enum class OutputEnd {
  Refused,   // a check or question said no; nothing was written
  Kept,      // the window stays for another name (nothing was written)
  Failed,    // writing failed after a message; the target is as it was
  Stayed,    // written; the user goes on with the open file
  Switched,  // written; the output file is now the open document
};

// Runs the mode in opMode ("RND", "saveas", "rtenki") into s.outputPath().
// Every check comes before the output file is opened; the window is closed
// through s unless it is kept for another name.
OutputEnd runOutputMode(Program& p, OutputSession& s);

// The conversion of the text file source into s.outputPath(), then opened
// as the document. result: convToCalc's ("" when converted or stopped).
OutputEnd runConversion(Program& p, OutputSession& s, const QString& source, QString* result = nullptr);

// The question after a written output file and, on いいえ, the switch to it
// (mode: the command's opMode at its start).
OutputEnd askAndSwitch(Program& p, OutputSession& s, const QString& mode);

// The generator of the random extraction (tests seed it).
std::mt19937_64& randomExtractionEngine();

}  // namespace vok
