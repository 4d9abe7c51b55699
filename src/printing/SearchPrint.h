#pragma once
// The run started by the hand-over file: the search window looks for the
// hand-over text in the name item, asks for each record found whether to
// print it, and prints the chosen one as a horizontal postcard (postal code
// digit by digit into the card's boxes, the address on up to two lines,
// the name with an honorific, the sender text).
#include <QString>
#include <cstdint>

#include "app/Program.h"

namespace vok {

// The item numbers of the hand-over file, read as numbers.
struct HandOverItems {
  int name = 0, zip = 0, address = 0, honorific = 0;
};
// The hand-over items when all four lie in 0..itemCount; otherwise the user
// is told and false comes back.
bool handOverItems(Program& p, HandOverItems& items);

// The first record from start on whose item holds text, case ignored; 0
// when none does.
int64_t srch(Program& p, const QString& text, int item, int64_t start);

// What the search window does after the loop.
enum class SearchPrintEnd {
  StayOpen,   // the window stays as it is
  FocusText,  // the search text box takes the focus (a new text may be searched)
  EndProgram  // a card was printed, or the user gave up: the program ends
};
// The loop the search window runs each time it becomes active in this run.
SearchPrintEnd searchAndPrint(Program& p, const QString& text);

// The results of printFoundLabel.
constexpr int kFoundPrinted = 0;
constexpr int kFoundNotPrinted = 99;  // the paper question or the long address cancelled
constexpr int kFoundNoPrinter = 98;   // no printer, or the printer failed

// The digits of a postal code as they go into the card's boxes.
QString postcardDigits(const QString& zip);
// Where the k-th digit (from 0) is printed, in millimetres, from the
// destination frame's top and left edge.
double postcardDigitX(double frameLeft, int k);
double postcardDigitY(double frameTop);

// Prints record rec as a postcard from the postcard settings, which it
// fills first; the result as above.
int printFoundLabel(Program& p, int64_t rec);

}  // namespace vok
