#pragma once
// The printer of the program with its one document, and what the printing
// commands keep from one run to the next; with the checks and messages that
// every print run shares.
#include <memory>

#include "app/Program.h"
#include "platform/Printer.h"
#include "printing/PrintLayout.h"

namespace vok {

struct PrintingState {
  std::shared_ptr<Printer> printer;  // the system's printer unless a test put one here
  // The free print layout, kept while the program runs.
  PrintLayout layout;
  // A print run lets the event loop turn: another print started then
  // would write into its document.
  bool running = false;
};

// Holds PrintingState::running for the lifetime of the scope.
class PrintRunScope {
 public:
  explicit PrintRunScope(Program& p);
  ~PrintRunScope();
  PrintRunScope(const PrintRunScope&) = delete;
  PrintRunScope& operator=(const PrintRunScope&) = delete;

 private:
  Program& p_;
  bool was_;
};
// Refuses (with a beep) while a print run or a whole-file operation is under
// way: true when refused.
bool refuseWhilePrinting(Program& p);

// Made at the first use, on the system's printer.
PrintingState& printingState(Program& p);
Printer& printerOf(Program& p);
// Puts a printer on this back end in place of the system's (tests; a null
// back end is no printer).
void setPrintBackend(Program& p, std::shared_ptr<PrintBackend> backend);

// How a print run ended.
enum class PrintOutcome {
  Printed,         // the run went through (a card run may leave its document open)
  Stopped,         // the progress window's stop: nothing more was printed
  Cancelled,       // the user cancelled a question of the run
  Refused,         // the command cannot print this (an apology was shown)
  NothingToPrint,  // no record to print
  Postcards,       // handed to the postcard windows, which print
  NoPrinter,       // found before anything printed, and said
  PrinterError     // the printer failed: the document was killed, and said
};

// True when there is a printer; otherwise tells the user so (nothing has
// printed): "printerが検知されません".
bool checkPrinter(Program& p);
// A failure during a job: drops what is left of the document and tells the
// user: "プリンターエラーです" (printerErrorWords).
void reportPrinterError(Program& p);
// A print run's words for a failed printer, followed by what became of the
// PDF file when that is what failed (its cause and the way on).
QString printerErrorWords(Program& p, const QString& words = QStringLiteral("プリンターエラーです"));
// Ends the open document, if any (the progress window's stop in the
// printing modes, the eject command). A failure is reported, and false.
bool endPrintDoc(Program& p);
// Lines of plain text (LF between them) in a 10-point fixed font, each
// broken where it would run past the right edge; failures reported. True
// once printed whole.
bool printPlainText(Program& p, const QString& text);

// The printing port: the progress window's stop ends the open document.
void installPrinting(Program& p);

}  // namespace vok
