/*
 * Keeps the program's single printer and the running flag, and gives print runs their common
 * checks and error messages. The state is made on first access through printingState. Runs hold a
 * PrintRunScope, which makes refuseWhilePrinting turn others away. A failed print goes through
 * reportPrinterError, which drops the document before telling the user. PrintDocument offers these
 * functions to lower subsystems through the PrintPort interface.
 */
#include "printing/PrintingState.h"

#include <QStringList>

#include "platform/Beep.h"
#include "printing/PrintPort.h"
#include "printing/RecordCard.h"
#include "store/Rewrite.h"

namespace vok {

PrintingState& printingState(Program& p) {
  if (!p.printState) p.printState = std::make_shared<PrintingState>();
  // Tested apart from the state itself, so a state that exists without a printer still gets one.
  if (!p.printState->printer) p.printState->printer = std::make_shared<Printer>(systemPrintBackend(openWholeFile));
  return *p.printState;
}

Printer& printerOf(Program& p) { return *printingState(p).printer; }

void setPrintBackend(Program& p, std::shared_ptr<PrintBackend> backend) {
  if (!p.printState) p.printState = std::make_shared<PrintingState>();
  // Only the printer is replaced; the layout and the running flag stay.
  p.printState->printer = std::make_shared<Printer>(std::move(backend));
}

// was_ takes the flag before the body sets it, so an inner scope that ends leaves the outer run
// marked as running.
PrintRunScope::PrintRunScope(Program& p) : p_(p), was_(printingState(p).running) {
  printingState(p).running = true;
}
PrintRunScope::~PrintRunScope() { printingState(p_).running = was_; }

bool refuseWhilePrinting(Program& p) {
  if (refuseWhenBusy(p)) return true;
  if (!printingState(p).running) return false;
  beep();
  return true;
}

bool checkPrinter(Program& p) {
  if (printerOf(p).available()) return true;
  p.msgOK(QStringLiteral("printerが検知されません"), QStringLiteral("プリンタエラー"));
  return false;
}

QString printerErrorWords(Program& p, const QString& words) {
  const QString file = printerOf(p).fileFailure();
  return file.isEmpty() ? words : words + QStringLiteral("。") + file;
}

void reportPrinterError(Program& p) {
  // Dropped before the message, so the broken document is gone while the user reads it. The words
  // are put together after that and still ask the printer for its file failure.
  printerOf(p).killDoc();
  p.msgOK(printerErrorWords(p), QStringLiteral("プリンタエラー"));
}

bool endPrintDoc(Program& p) {
  if (printerOf(p).endDoc()) return true;
  reportPrinterError(p);
  return false;
}

namespace {
// Lines of printed text broken where they would run past the right edge.
QStringList fitLines(Printer& pr, const QString& line) {
  // At width 100 with characters 30 wide, three fit (90) and the fourth starts a new piece.
  const double width = pr.scaleWidth();
  QStringList out;
  QString piece;
  double used = 0;
  for (QChar c : line) {
    const double w = pr.textWidth(QString(c));
    // The test for an empty piece lets a character wider than the sheet stand alone instead of
    // putting out an empty line before it.
    if (!piece.isEmpty() && used + w > width) {
      out << piece;
      piece.clear();
      used = 0;
    }
    piece += c;
    used += w;
  }
  // Also reached for an empty line, which gives one empty piece and so keeps its place on the
  // sheet.
  out << piece;
  return out;
}
}  // namespace

bool printPlainText(Program& p, const QString& text) {
  if (!checkPrinter(p)) return false;
  Printer& pr = printerOf(p);
  // Set before fitLines, which measures each character in the printer's current font.
  pr.setFontName(QStringLiteral("ＭＳ ゴシック"));
  pr.setFontSize(10);
  for (const QString& line : text.split(u'\n')) {
    for (const QString& piece : fitLines(pr, line)) {
      if (!pr.print(piece)) {
        // Pieces already printed are dropped with the document; nothing more is sent.
        reportPrinterError(p);
        return false;
      }
    }
  }
  return endPrintDoc(p);
}

namespace {
class PrintDocument : public PrintPort {
 public:
  explicit PrintDocument(Program& p) : p_(p) {}
  void endDoc() override { endPrintDoc(p_); }
  bool printText(const QString& text) override { return printPlainText(p_, text); }
  void printCard(int64_t firstREC, int64_t lastREC, double nameWidth, double valueWidth) override {
    if (refuseWhilePrinting(p_)) return;
    PrintRunScope run(p_);
    CardParams c;
    c.firstREC = firstREC;
    c.lastREC = lastREC;
    c.nameWidth = nameWidth;
    c.valueWidth = valueWidth;
    // Qualified because the member of the same name hides the free function.
    vok::printCard(p_, c);
  }

 private:
  Program& p_;
};
}  // namespace

void installPrinting(Program& p) { p.printing.install(std::make_unique<PrintDocument>(p)); }

}  // namespace vok
