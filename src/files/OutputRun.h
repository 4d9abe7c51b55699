#pragma once
// The runs behind the output-file window: the files subsystem's own (the
// save under another name, the conversion of a text file), the record
// writer the extractions share, the first steps of an asking window's run,
// and the question after a written file.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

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

// The records an output run writes: first to last, or recs in their order
// when not contiguous. A plan starts as the whole file.
struct OutputRecords {
  bool contiguous = true;
  int64_t first = 1, last = 0;
  std::vector<int64_t> recs;
};

// Writes the records plan chooses into s.outputPath() (the command's opMode
// in force), then asks whether to stay. plan returns false after a refusal
// the user heard: the window closes and nothing was written. Every check
// comes before the output file is opened; the window is closed through s
// unless it is kept for another name.
OutputEnd runRecordOutput(Program& p, OutputSession& s, const std::function<bool(OutputRecords&)>& plan);
// The whole open file ("saveas").
OutputEnd runSaveAs(Program& p, OutputSession& s);
// The save under another name as the output-file window is asked for it.
OutputFileRequest saveAsRequest(Program& p);

// The conversion of the text file source into s.outputPath(), then opened
// as the document. result: convToCalc's ("" when converted or stopped).
OutputEnd runConversion(Program& p, OutputSession& s, const QString& source, QString* result = nullptr);

// ｷｬﾝｾﾙ of an output command: opMode cleared, the marked range too when
// clearRange, the view redrawn.
void outputCancelled(Program& p, bool clearRange);

// The conversion of the text file source as the file chooser asks for it.
OutputFileRequest conversionRequest(Program& p, const QString& source);

// The question after a written output file and, on いいえ, the switch to it
// (mode: the command's opMode at its start).
OutputEnd askAndSwitch(Program& p, OutputSession& s, const QString& mode);

}  // namespace vok
