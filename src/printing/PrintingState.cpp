#include "printing/PrintingState.h"

namespace vok {

PrintingState& printingState(Program& p) {
  if (!p.printing) p.printing = std::make_shared<PrintingState>();
  if (!p.printing->printer) p.printing->printer = std::make_shared<Printer>(systemPrintBackend());
  return *p.printing;
}

Printer& printerOf(Program& p) { return *printingState(p).printer; }

void setPrintBackend(Program& p, std::shared_ptr<PrintBackend> backend) {
  if (!p.printing) p.printing = std::make_shared<PrintingState>();
  p.printing->printer = std::make_shared<Printer>(std::move(backend));
}

bool checkPrinter(Program& p) {
  if (printerOf(p).available()) return true;
  p.msgOK(QStringLiteral("printerが検知されません"), QStringLiteral("プリンタエラー"));
  return false;
}

void reportPrinterError(Program& p) {
  printerOf(p).killDoc();
  p.msgOK(QStringLiteral("プリンターエラーです"), QStringLiteral("プリンタエラー"));
}

void endPrintDoc(Program& p) {
  if (!printerOf(p).endDoc()) reportPrinterError(p);
}

}  // namespace vok
