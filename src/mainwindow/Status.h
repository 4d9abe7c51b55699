#pragma once
// The main window's status: the caption with the file and its record count,
// the status fields of the current cell, the window half of opening a file
// and the full refresh. The texts are composed here; Form1 shows them.
#include <QString>

#include "app/Program.h"

namespace vok {

// "vokカルク (" path "/記録数: n)".
QString titleText(const Program& p);
// "全項目", or the marked entry items as "0,3,4," (no text when none).
QString entryItemsText(const Program& p);
// The input-limit label after opening: "制限字数: n" or "字数制限:項目幅".
QString limitLabelText(const Program& p);
// The input-limit label and whether it is marked: after opening or a layout
// change as limitLabelText, after the user's switch "入力字数制限: n" or
// "入力字数制限:項目幅".
struct LimitLabel {
  QString text;
  bool marked = false;
};
LimitLabel limitLabel(const Program& p, bool switched);
// The entry-items label while every item is an entry item: "全項目(0～ n)".
QString allItemsText(const Program& p);
// The always-shown item window's caption: "項目", the number with its
// leading blank, ":" and the item's name (its first 40 characters,
// trimmed).
QString alwaysShownCaption(const Program& p, int item);
// Edit-box width in twips for an item width, limited to the room the window
// leaves (window width - box left - 200).
int inputBoxWidthTwips(int itemWidth, int boxCharW, int formWidthTwips, int boxLeftTwips);

}  // namespace vok
