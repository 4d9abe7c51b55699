#pragma once
// The run both extraction windows drive: the output file opened and the
// cursor kept, the passes from record 1, the pause at a found record (or a
// stop, or a failed write), 抽出 and SKIP, the end of the file and the way
// to the output file. A window supplies its pass and what it shows at each
// turn; the flow between them is here once.
#include <functional>

#include "app/Program.h"
#include "datatools/StringExtract.h"

namespace vok {

class OutputSession;

class ExtractionRun {
 public:
  // How the end of the file was reached.
  enum class Reached { Pass, Extract, Skip };

  explicit ExtractionRun(Program& p) : p_(p) {}

  // One pass from curREC with the window's test and hooks.
  std::function<PassEnd()> pass;
  // The window is still loaded (a pass lets the events run).
  std::function<bool()> open;
  // The pass paused: at a found record, after a stop (the record shown
  // already) or a failed write.
  std::function<void(PassEnd)> paused;
  std::function<void(Reached)> endOfFile;
  // 抽出 or SKIP moved the cursor on to the next record.
  std::function<void()> advanced;
  // The next pass after 抽出 or SKIP, with the window's own preparation.
  std::function<void()> again;

  StringExtraction x;
  OutputSession* session = nullptr;

  // The last edit written, the output opened (keepLayout: an existing
  // output keeps its layout file), the caption, the cursor kept and moved
  // to record 1. False when the output cannot be opened (told).
  bool start(OutputSession& s, bool keepLayout);
  // A pass and the turn that follows it.
  void runPass();
  // 抽出 (write) or SKIP at a pause.
  void step(bool write);
  // The output window's caption: the output file and its record count.
  void showCaption(bool blankLed);
  // The output closed and made the open file; false when the source stays.
  bool goToOutput();
  // The cursor where the work started.
  void restoreCursor();

 private:
  Program& p_;
};

}  // namespace vok
