#pragma once
// What the two postcard windows hold for the printing commands until those
// windows exist: the positions of the postal-code frames, the item numbers,
// the record printed next and the sender text. The label questions fill the
// item numbers when the user asks for postcards.
#include <QString>

namespace vok {

struct PostcardSettings {
  // Millimetres from the card's top or left edge, as the window's boxes
  // hold them; the values of the 普通葉書 card type.
  QString senderZipTop = QStringLiteral("137");    // Text1
  QString destZipTop = QStringLiteral("14.5");     // Text2
  QString destZipLeft = QStringLiteral("43.5");    // Text3
  QString senderZipLeft = QStringLiteral("6");     // Text4
  // Item numbers as text with one leading blank (both windows' Text5..Text8).
  QString zipItem, nameItem, addressItem, honorificItem;
  QString nextRecord;  // Text9
  QString senderText;  // the sender's address lines
  // Set when the label questions handed the items over: the postcard
  // windows are to be shown (the horizontal one in front).
  bool showRequested = false;
};

}  // namespace vok
