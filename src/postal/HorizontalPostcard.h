#pragma once
// The horizontal postcard: the checks of the set-up window's boxes, the
// card's layout (what is printed where, in which font and size) and the
// print run, one card per record, each card a document of its own.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/Program.h"
#include "printing/AddressLabels.h"

namespace vok {

// The boxes of the window that a run reads.
struct HagakiBoxes {
  QString text[10];  // Text1 .. Text9 at their numbers (text[0] unused)
  QString sender1, sender2, sender3, senderName, senderZip;  // RichTextBox1, 2, 3, 5, 4
  QString font;  // Combo1's text
  bool oneCard = true;  // Check1
  int64_t printFirstREC = 1, printLastREC = 0;
};

// The box a check failed on.
enum class HagakiBox { None, Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, SenderZip, Text10, Text11 };

// A box's number (blanks ignored, no number reads 0) within both bounds.
bool boxWithin(const QString& text, double low, double high);
// Text9 names a record of the print range: the marked records, or those of
// the file as it is now.
bool nextRecordValid(const Program& p, const QString& text9);

// The sender's postal code as the check leaves it in its box: blanks at both
// ends removed, full-width made half-width, every "-" removed.
QString normalSenderZip(const QString& zip);

// The checks in their order: item numbers (Text5 .. Text8), positions
// (Text1 .. Text4), the sender's code (normalised into boxes.senderZip when
// the check reaches it), the next record (Text9).
HagakiBox checkHagakiBoxes(const Program& p, HagakiBoxes& boxes);

// One text of the card, in millimetres from the top left of the printable area.
struct CardText {
  double x = 0, y = 0;
  QString text;
  QString font;
  double size = 0;
};
// The font of the address, the name and the sender: Combo1's text, or the
// default face for "既定".
QString hagakiFont(const QString& comboText);
// The addressee's fields of one record.
struct CardAddressee {
  QString zip;  // as the item holds it
  AddressLines address;
  QString nameLine;         // the name, two blanks and the honorific, or "   様"
  QString name, honorific;  // without blanks at both ends
};
// The sender's code, one character per box of the sender's frame, as both
// cards print it.
void addSenderZip(const HagakiBoxes& boxes, std::vector<CardText>& card);
// The card in print order; blank texts are left out.
std::vector<CardText> horizontalCard(const HagakiBoxes& boxes, const CardAddressee& to);

// How a run ended.
enum class PostcardRunEnd {
  NotStarted,     // the set-up question was not answered OK, or no printer
  Finished,       // past the last record: "印刷終了しました"
  LongAddressCancelled,
  PositionCancelled,  // the card just printed may be printed again
  NextCard,       // one-card mode: waiting for the next press
  PrinterFailed   // said once; the run ended
};

// A card's texts for one addressee.
using CardLayout = std::function<std::vector<CardText>(const CardAddressee&)>;
// The run of either postcard window, from the record in Text9 to
// printLastREC, each card laid out by layout: the set-up question, the
// printer's set-up and restoring, the long-address question, the position
// question, one-card mode and the endings. setNext is called with Text9's
// new text after each card. The boxes must have passed the checks.
PostcardRunEnd runPostcards(Program& p, const HagakiBoxes& boxes, const CardLayout& layout,
                            const std::function<void(const QString&)>& setNext);
PostcardRunEnd runHorizontalPostcards(Program& p, const HagakiBoxes& boxes,
                                      const std::function<void(const QString&)>& setNext);

}  // namespace vok
