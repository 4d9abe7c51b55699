#pragma once
// The printer document as lower subsystems reach it: the progress window's
// stop during a print run ends the document; the card view prints its
// record through it.
#include <QString>
#include <cstdint>

#include "platform/Beep.h"

namespace vok {

class PrintPort {
 public:
  virtual ~PrintPort() = default;
  virtual void endDoc() = 0;
  // Record cards of firstREC..lastREC, the name and value columns in
  // sheet characters (refused with a beep without the printing subsystem).
  virtual void printCard(int64_t, int64_t, double, double) { beep(); }
  // Lines of plain text (LF between them) in a 10-point fixed font, each
  // broken where it would run past the right edge, as one document; a
  // missing printer or a failed line is reported (refused with a beep
  // without the printing subsystem). True once printed whole.
  virtual bool printText(const QString&) {
    beep();
    return false;
  }
};

class NoPrinting : public PrintPort {
 public:
  void endDoc() override {}
};

}  // namespace vok
