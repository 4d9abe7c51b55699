#pragma once
// Rewriting the cells of the marked range through a format pattern.
#include <QString>
#include <cstdint>

#include "app/Program.h"
#include "store/FormatPattern.h"

namespace vok {

struct ReformatResult {
  bool ran = false;          // the range was gone through (false: refused or empty pattern)
  int64_t rewritten = 0;     // cells that took their new text
  int64_t notConvertible = 0;  // cells kept: no value of the kind in them
  int64_t tooLong = 0;       // cells kept: a number or date result wider than the item
  int64_t unencodable = 0;   // cells kept: the result holds a character Shift-JIS has not
};

// Commits the current record, then, unless the pattern is empty, rewrites
// every cell of the marked range (its records and items taken in order
// whichever way the range was marked, records past the last one left
// alone) with its value of the kind written through the pattern. A cell
// that holds no value of the kind keeps its text; a number or date result
// wider than the item is not cut but left unstored, and a text result is
// cut to the item as setItem cuts it. Only records in which a cell changed
// are written. When cells were kept because their result did not fit (or
// could not be written in Shift-JIS), one message after the run says how
// many. Refused with a beep while another whole-file operation runs, and
// with the read-only warning for a read-only file, and with the request
// for a range when none is marked; nothing is done for an invalid pattern.
ReformatResult reformatRange(Program& p, FormatKind kind, const QString& pattern);

// The message after a run that kept cells, "" when none was kept for
// those reasons.
QString reformatKeptMessage(const ReformatResult& r);

}  // namespace vok
