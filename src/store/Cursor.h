#pragma once
// The ordinary cursor moves (by item and by record), automatic ID numbering,
// the input limit, the choice between all items and entry items, the start
// of range marking and the record-range list parser. No widgets: the main
// window is reached through the program's hooks.
#include <QString>
#include <cstdint>

#include "app/Program.h"

namespace vok {

// Which records a cursor move may reach.
enum class RecordRule {
  Existing,       // 1 to the last record (a file without records: its record 1)
  WithNewRecord,  // 1 to the new record after the last
  // Record 1 or later, no upper bound: for a caller that keeps the cursor
  // inside a range of its own (a pass, a move point that may stand past the
  // new record). The file's size is not asked.
  AtLeastFirst,
};
// Whether the record the cursor leaves is written first.
enum class SaveFirst { No, Yes };

// Moves the cursor to record rec kept inside rule, writing the current
// record first when asked, and loads the record window around it. The view
// is not drawn. Returns the record moved to.
int64_t moveToRecord(Program& p, int64_t rec, RecordRule rule, SaveFirst save);
// Places the cursor on record rec kept inside rule, writing and loading
// nothing: for a caller whose record window is loaded later (refreshALL, a
// view's redraw, a move that loads the window itself). Returns the record.
int64_t placeCursor(Program& p, int64_t rec, RecordRule rule);

// Next item; after the last (entry) item, item 0 of the next record.
void nextItem(Program& p);
// Previous item; before item 0, the last item of the previous record.
void prevItem(Program& p);
// Next record, after writing the current one. item is passed to the redraw.
void nextREC(Program& p, int item);
// Previous record, after writing the current one.
void prevREC(Program& p, int item);

// Writes idNext into item 0 of the current record's window row.
void putAutoID(Program& p);
// Switches automatic ID numbering on (asking the first number) or off.
void setAutoID(Program& p);
// Switches the input limit on (asking the number) or off.
void setInputLimit(Program& p);
// Switches between all items and the marked entry items.
void showEntryItems(Program& p);
// Opens the range window with the proposed range and starts range marking;
// question: what the window asks ("" its own).
void askRange(Program& p, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem,
              const QString& question = QString());
// Takes the first entry ("n" or "a-b", entries separated by "/") off list.
void parseRange(double& a, double& b, QString& list);

// The ID as a single-precision number prints: up to 7 significant digits,
// exponent form beyond ("12345678" -> "1.234568E+07"), no blanks.
QString singleText(double v);

}  // namespace vok
