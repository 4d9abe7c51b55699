#pragma once
// The vertical postcard's card: the postal codes stay horizontal in their
// boxes, the address, the name with its honorific and the sender's lines
// run down in columns from right to left, each character in its vertical
// form and printed by itself. The run is the horizontal one's
// (runPostcards) with this layout.
#include <QString>
#include <vector>

#include "postal/HorizontalPostcard.h"

namespace vok {

struct VerticalBoxes {
  // Text1 .. Text9, Check1 and the print range as in the horizontal window;
  // the senders by meaning: address lines 1 to 3 from RichTextBox3, 2, 5,
  // the name from RichTextBox1, the code from RichTextBox4; font: Combo2.
  HagakiBoxes common;
  QString nameTop, addressTop;    // Text10, Text11 (millimetres)
  QString addressSize, nameSize;  // Combo1, Combo3 (points, the leading number)
};

// The vertical window's checks in their order, each with its message (none
// for Text9: a beep and the focus only). The sender's code is normalised in
// boxes when the check reaches it.
struct TateCheck {
  HagakiBox box = HagakiBox::None;
  QString text, title;
};
TateCheck checkTateBoxes(const Program& p, VerticalBoxes& boxes);

// A size in points as millimetres.
inline double pointsMm(double points) { return points * 25.4 / 72; }
// Combo2's text as the font printed: "既定" is the plain 明朝.
QString verticalFont(const QString& comboText);
// The card in print order, one text per character.
std::vector<CardText> verticalCard(const VerticalBoxes& boxes, const CardAddressee& to);

}  // namespace vok
