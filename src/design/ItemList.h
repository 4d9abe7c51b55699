#pragma once
// The item list's texts: one line per item, and what choosing an item
// writes into the box of the window that asked.
#include <QString>

namespace vok {

// Item i's line: the number and the width each in four characters after a
// leading blank, the name cut to 30 bytes at a character boundary (blanks
// fill the rest), the mark and a blank.
QString itemListLine(int i, const QString& name, int width, const QString& mark);

// The caller codes of the windows that take a chosen item number.
bool isItemListCaller(int code);

// The box's text after item was chosen: the number alone, or with 93 (the
// formula box) the old text followed by "@" and the number.
QString itemListApplied(int code, const QString& boxText, int item);

}  // namespace vok
