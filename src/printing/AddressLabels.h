#pragma once
// Address labels: one label per record with the postal code, the address on
// up to two lines and the name with an honorific, several labels across and
// several rows down a sheet. Everything is asked through the speaking
// dialogs; a sheet of 0 labels across stands for postcards, which are
// handed to the postcard windows.
#include <QString>
#include <cstdint>

#include "app/Program.h"
#include "printing/PrintingState.h"

namespace vok {

struct LabelParams {
  int nameItem = 0, zipItem = 0, addressItem = 0, honorificItem = 0;
  int across = 2;  // 1..7 (0: postcards)
  int down = 6;    // 2..7
  double pageWidthMm = 210, pageLengthMm = 297;
  bool stopPerPage = false;
};

// Twips; a row of labels is eleven lines high.
struct LabelGeometry {
  double pageWidth = 0, pageLength = 0;  // millimetres x 56.7
  double lineH = 0;                      // page length / (down x 11)
  double indent = 0;                     // text start right of a label's left edge
  int across = 1;
  double columnLeft(int c) const { return c * pageWidth / across + indent; }
};
LabelGeometry labelGeometry(const LabelParams& a, double indent);

// The address on two lines: split at its first half-width blank, else at
// its first full-width one (the blank dropped); without a blank, one line,
// or the first 30 characters and the rest when it is longer (longSplit).
struct AddressLines {
  QString line2, line3;
  bool longSplit = false;  // split by force: the user is asked first
};
AddressLines splitAddress(const QString& address);
// The question before a long address is split by force: the record, the
// address and what is done with it.
QString longAddressQuestion(int64_t record, const QString& address);
// The name line: the name and "   様" when the honorific is blank, else two
// blanks and the honorific.
QString labelNameLine(const QString& name, const QString& honorific);

enum class LabelChoice { Cancelled, Postcards, Labels };
// The questions, in order, each asked again until its answer is valid. A
// cancel at the name item ends; at the other item questions all four start
// again.
LabelChoice askLabelParams(Program& p, LabelParams& a);
// The print run of the answers, under the progress window.
PrintOutcome printLabelRun(Program& p, const LabelParams& a);
// The address-label command: the questions, then the run, or with 0 across
// the postcard windows, which take the four item numbers and print.
PrintOutcome printLabels(Program& p);

}  // namespace vok
