#pragma once
// How numbers are read from texts and written back as texts wherever the
// formulas, the totals and the condition tests meet cell contents.
//
// Rounding, everywhere below: halves go away from zero, decided on the exact
// binary value. A single-precision value is first taken to its seven
// significant digits (the digits it shows) before any further rounding, so
// that 1000.1 held in single precision stays 1000.1 and does not show the
// binary noise of 1000.0999756.
#include <QString>
#include <QStringView>

namespace vok {

// The leading number of a text. Blanks (space, tab, line feed) are skipped
// wherever they stand, so " 4 5" reads 45; then an optional sign, digits,
// one decimal point and an exponent ("E" or "e", an optional sign and
// digits) are taken up to the first other character; a text without a
// leading number reads 0 ("12,500" reads 12, "abc" 0, "6." 6).
// A number beyond the double-precision range reads as an infinity of its
// sign and sets *overflow (when given); one too small to hold reads 0.
double readNumber(QStringView text, bool* overflow = nullptr);

// Magnitudes below 1E-7 are written in exponent form by the general number
// texts; every value the seven decimals of the fixed-decimals text can show
// is therefore written out plainly (and a sum of such values stays a number
// the formula steps can read back).
inline constexpr int kPlainTextMinExponent = -7;

// The general number text of a single-precision value: no blanks, "-" before
// a negative value, no "0" before the point (".5"), no trailing zeros or
// point, up to 7 significant digits; exponent form ("1.234568E+07",
// "1E-08") from 10 000 000 up and below 1E-7. 0 is "0".
// An infinity or NaN gives "" (callers report those as errors first).
QString generalTextSingle(float v);
// The same for a double-precision value, with up to 15 significant digits and
// exponent form from 1E+15 up.
QString generalTextDouble(double v);

// The single-precision value formatted as "#######.#######": all integer
// digits, no "0" before the point, up to 7 decimals, trailing zeros dropped
// but the point always kept: 6 is "6.", 0.5 ".5", 0 ".", -2.25 "-2.25",
// 1/3 ".3333333", 2/3 ".6666667". A value that rounds to 0 is "." without
// a sign. An infinity or NaN gives "".
QString fixedDecimalsText(float v);

}  // namespace vok
