#pragma once
// Record cards: for each record a heading with its number and ID, then a box
// of "+", "-" and "|" listing every other item with its number, name and
// content. Several cards may share a sheet: at the end the user is asked
// whether to eject it, and a "no" leaves the document open for the next
// print.
#include <QString>
#include <cstdint>

#include "app/Program.h"
#include "printing/PrintingState.h"

namespace vok {

struct CardParams {
  int64_t firstREC = 1, lastREC = 1;  // in either order
  double nameWidth = 15, valueWidth = 90;  // columns, in sheet characters (charW)
};

// The heading of the record in the working row.
QString cardHeading(Program& p, int64_t rec);
// The top and bottom border.
QString cardBorder(const CardParams& c, int itemCount);
// Characters of the item-number column: "|", the number right-aligned and
// ":" make 6 up to item 999, and one more for each further digit.
int cardNumberColumn(int itemCount);
// The number part of an item line: "|", the number, ":".
QString cardNumberText(int item, int itemCount);
// Where the name and the value of an item line start, in twips. The
// closing "|" stands under the border's right "+", measured in the
// printer's font, so that the box closes whatever that font is.
struct CardColumns {
  double name = 0, value = 0;
};
CardColumns cardColumns(const CardParams& c, int itemCount, double charW);

// Prints the cards of the records (existing ones only) and asks whether to
// eject the sheet.
PrintOutcome printCard(Program& p, const CardParams& c);
// The main window's card print: asks, then prints the current record, or
// the marked records, with columns of 15 and 90.
PrintOutcome printCardFromMenu(Program& p);

}  // namespace vok
