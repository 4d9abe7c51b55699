#pragma once
// Splitting an item's data at a separator into the item and a new item
// inserted after it: every record and the layout are replaced together.
#include <QString>
#include <QStringList>

#include "app/Program.h"

namespace vok {

enum class SplitOption {
  DropSeparator,      // abc/xyz: abc and xyz
  SeparatorToFirst,   // abc/ and xyz
  SeparatorToSecond   // abc and /xyz
};

// The nine separators sought for the three typed ones: as typed, narrow
// and wide. "ｽﾍﾟｰｽ" (in either width) stands for a half-width blank, and a
// full-width one beside it; "なし" and empty entries are "" (not sought).
QStringList splitSeparators(const QString& c1, const QString& c2, const QString& c3);

// Cuts value at the leftmost separator (at equal positions the earlier
// entry wins). Nothing found: first = value, second = "".
void splitDATA(const QString& value, const QStringList& separators, SplitOption option, QString& first,
               QString& second);

struct SplitRequest {
  int item = 0;
  QString firstName, secondName;
  QString sep1, sep2, sep3;
  SplitOption option = SplitOption::DropSeparator;
  bool autoFit = true;  // both widths fitted to their data + 4 afterwards
};

enum class SplitEnd {
  Done,
  Refused,  // another operation runs, or the item is not one of the layout
  Over,     // the layout would pass a record's length (told; dlgResult "over")
  Failed    // the rewrite failed (reported)
};

// Splits item r.item of every record; the new item follows it with the
// same width. With autoFit (and no operation pending) both widths are then
// fitted by the automatic widths, whose own refusal leaves the split as it is.
SplitEnd splitItem(Program& p, const SplitRequest& r);

}  // namespace vok
