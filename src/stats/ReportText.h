#pragma once
// The number and text routines of the statistics reports, shared by the
// statistics windows: the numeric test of a cell, the value range of a
// block, item lists typed by the user, report columns and number fields,
// and the pre-marking of an item grid.
#include <QString>

#include "app/Program.h"
#include "store/TextHelpers.h"  // isNum, the numeric test these routines share

namespace vok {

class StatsWindow;

// The refusal of a value out of range: the start of its message (the
// record and the item follow, then ")"), the whole message, and its title.
QString tooLargeStart();
QString tooLargeMessage(int64_t rec, int item);
QString tooLargeTitle();

// The largest and the smallest numeric cell of items firstItem..lastItem
// in records firstRec..lastRec as "max[min" ("10[-2.5"); "error" when no
// cell is numeric; "" when stopped ("BREAK" seen before a record, the event
// loop running before each one).
QString dataRange(Program& p, int firstItem, int lastItem, int64_t firstRec, int64_t lastRec);
// The value before and after the "[" of a dataRange result. A text without
// "[" (a stop or "error") reads as its leading value before and 0 after.
double beforeBracket(const QString& s);
double afterBracket(const QString& s);

// Takes the first element off an item list such as "1-5/7/9-12": first and
// last receive its ends (in order), list keeps the rest ("" at the end). An
// element starting with "-" gives first = "error" and leaves the list.
void parseItemList(QString& first, QString& last, QString& list);

// s right-aligned in width characters; a longer s unchanged.
QString padR(const QString& s, int width);
// A pattern of "0" places that fits both numbers, width characters long:
// (12.5, 3.25, 8) gives "00.00000", (100, 5, 6) "000.00".
QString numToText(double x, double y, int width);
// t right-justified in 12 characters; a longer t is kept whole, since a
// cut would drop its leading digits.
QString right12(const QString& t);

// The number field of w whole places and d decimals: (12.5, 3, 1) gives
// " 12.5", (-0.25, 2, 3) " -.250", (0.04532, 0, 5) ".04532". A (d + 1)-th
// decimal of 5 or more moves the value away from 0 by 10^-d, held in
// single precision, and the text is then cut after d decimals; a whole
// part longer than w becomes "%" and its last w characters. The
// single-precision value keeps 7 digits; fmtNumDbl holds the step in
// double precision. The caller's value is never changed. An infinity or a
// NaN fills the field (w + 1 + d characters) with "-".
QString fmtNum(double v, int w, int d);
QString fmtNum(float v, int w, int d);
QString fmtNumDbl(double v, int w, int d);
// A number text with an exponent ("1.25E-03", "-4.5D+02") in plain decimal
// digits without leading or trailing zeros (".00125", "-450."); any other
// text unchanged.
QString plainNumStr(const QString& text);

// v through a number format pattern (store/FormatPattern.h); "" for a
// pattern that cannot format, "---" for an infinity or a NaN.
QString patterned(double v, const QString& pattern);

// Marks "1" in the grid every item of the marked item range (any range
// marked, a first item of 0 taken as 1), else every item from 1 on.
void fillRPgrid(Program& p, StatsWindow& w);

}  // namespace vok
