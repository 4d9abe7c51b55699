#pragma once
// The data list: records printed one line each, the chosen items side by
// side in their byte widths, with or without an item-name header and ruled
// lines drawn from "+", "-" and "|". The texts are built here; the list
// window (frmPRINT) only reads its options and calls runDataList.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "app/Program.h"
#include "printing/PrintingState.h"

namespace vok {

struct DataListParams {
  enum class Range { Marked, All, Blocks };
  Range range = Range::All;  // "指定範囲印字", "すべて印字", "多範囲ﾌﾞﾛｯｸ印字"
  bool withNames = false;    // "項目名なし/付き" checked: the header
  bool ruled = false;        // "罫線なし/付き" checked: ruled lines
  bool tenInchPaper = false; // "15ｲﾝﾁ/10ｲﾝﾁ用紙" checked
};

// Records firstREC..lastREC (none when first > last) and items
// firstItem..lastItem, in ascending order.
struct ListBounds {
  int64_t firstREC = 1, lastREC = 0;
  int firstItem = 0, lastItem = 0;
};

// The bounds a range choice prints: all records and items for "すべて印字"
// (the marked range is left as it is); the marked range in ascending order
// for "指定範囲印字", whole records for a record range and all records for
// an item range, records past the last one left out.
ListBounds listBounds(const Program& p, DataListParams::Range range);

// The printer font size: 6.6 points on 10-inch paper; on 15-inch paper 9.6
// when the record's last byte is at 120 or before, else 7.8.
double listFontSize(const ItemLayout& L, bool tenInchPaper);

// The lines of items F..L of a record (its bytes).
QString listPlainLine(const Program& p, const Bytes& row, int F, int L);
QString listRuledLine(const Program& p, const Bytes& row, int F, int L);
// The top and bottom rule, and the rule between two ruled records.
QString listTopRule(const ItemLayout& L, int first, int last);
QString listMidRule(const ItemLayout& L, int first, int last);

// The header's first page: the file line, an empty line and two lines per
// item (number and name; width and justification).
QStringList listHeaderLines(const Program& p, int F, int L);
// The name staircase of the header's second page: one line per item, "|"
// under the first data column of every earlier item, the item's number at
// its own first data column (ruled) or one column right of it.
QStringList listStaircase(const ItemLayout& L, int first, int last, bool ruled);

// The instruction that the block window shows for "多範囲ﾌﾞﾛｯｸ印字".
QString blockPrintInstruction(const Program& p);

// Prints the list of the bounds under the progress window, stopping when
// its stop button is pressed. Checks for a printer first.
PrintOutcome printList(Program& p, const ListBounds& b, const DataListParams& o);
// The list window's "実行(CR)" up to its closing: the apology for blocks,
// or the list of the chosen range. The window then closes itself and
// refreshes keeping the marked range.
PrintOutcome runDataList(Program& p, const DataListParams& o);

}  // namespace vok
