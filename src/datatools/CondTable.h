#pragma once
// The condition table of the condition extraction: rows of (kind, item,
// operator, value), its check before every search, and the test of one
// record against it.
#include <QString>
#include <vector>

#include "app/Program.h"

namespace vok {

struct CondRow {
  QString kind;   // "L" text, "N" number
  QString item;   // the item number tested
  QString op;     // > < >= => <= =< = [ ] |
  QString value;  // a text, or a formula for "N"
};

struct CondOptions {
  bool orMode = false;         // a record passes when one row holds, else when all hold
  bool caseSensitive = false;  // else both sides in upper case
  bool negative = false;       // a row holds when its comparison is false
};

// Normalises the cells it reads (trimmed, half width, upper case; a text
// value keeps its case when case counts) and drops the blank rows after the
// last filled one. Returns "" when the table is correct, else the first
// fault.
QString checkCondTable(std::vector<CondRow>& rows, int itemCount, bool caseSensitive);

// The test of the record rec (the record under test, number recNo) against
// a checked table: the item of the deciding row when it passes, -1 when it
// does not. A numeric value whose formula fails for this record makes its
// row fail under either logic.
int testRecord(Program& p, const Bytes& rec, int64_t recNo, const std::vector<CondRow>& rows, const CondOptions& o);

}  // namespace vok
