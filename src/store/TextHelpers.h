#pragma once
// Small shared text procedures.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <string_view>

class QObject;

namespace vok {

int tailByteKind(std::string_view s);  // -1, 0, 1 or 2
// Without the half-width blanks at either end (full-width ones stay).
QString trimHalfBlanks(const QString& s);
// True when the Shift-JIS bytes of item hold needle starting on a character
// of their own (never on the second byte of a double-byte character).
// foldAscii: ASCII letters match either case.
bool holdsWhole(std::string_view item, std::string_view needle, bool foldAscii = false);
// The bytes of a text that every cell holding it holds as they stand: its
// Shift-JIS bytes when the text is printable ASCII that reads back the same,
// else "" (a text whose characters have more than one spelling in bytes).
std::string asciiNeedle(const QString& text);
QString toHankaku(const QString& s);
QString toZenkaku(const QString& s);
QString kanaToHan(const QString& s);
QString kanaToZen(const QString& s);
QString lastNumber(const QString& s);
int lastNumberPos(const QString& s);
QString delChar(const QString& s, const QString& c);
int rinstr(const QString& s, const QString& sub);
int rinstrFrom(const QString& s, const QString& sub, int low);
int nthPos(const QString& s, int n, const QString& sub);
int countStr(const QString& s, const QString& sub, int& start);
QString delSpace(QString& s);
QString zeroSup(const QString& s);
template <class T>
void swapV(T& a, T& b) {
  T t = a;
  a = b;
  b = t;
}
// A wait on the monotonic clock: the event loop runs meanwhile (it sleeps
// until an event or the end of the wait), and the user's keys and clicks
// are held for the windows they were typed into until no wait runs
// (platform/InputHold.h).
void waitSec(double seconds);
// True while a waitSec runs: the handler that waits has not finished its
// step, though the event loop runs other work meanwhile.
bool waiting();
// Runs f now when no wait runs, else from the event loop once the last
// wait has ended (nothing once context is gone).
void whenNotWaiting(QObject* context, std::function<void()> f);

// The leading number of a text, as the platform's Val reads it. Blanks
// (space, tab, CR, LF) are skipped wherever they stand, so " 4 5" reads 45;
// then an optional sign, digits, one decimal point and an exponent ("E" or
// "D", either case, an optional sign and digits) are taken up to the first
// other character; a text without a leading number reads 0 ("12,500" reads
// 12, "abc" 0, "6." 6). "&H" and "&O" begin a hexadecimal or octal whole
// number ("&H1F" reads 31, "&O17" 15). A number beyond the double-precision
// range reads as an infinity of its sign and sets *overflow (when given);
// one too small to hold reads 0.
double Val(QStringView text, bool* overflow = nullptr);

// The numeric test of a text: 0 when t (blanks trimmed) is a number, -1
// when it is blank, else the position (from 1) of its first offending
// character. A text whose leading number is not 0 is a number ("12abc",
// "1E5"); so is a zero written in digits with at most one point and a sign
// allowed in front ("000", ".", "-0", "+0.0"). "0..0" gives 3, "abc" and
// "-" give 1, "--0" 2.
int isNum(QStringView t);

// A cell of a record as every analysis reads it: its value when isNum takes
// it, nothing for a blank cell or a text. A zero is 0 whatever its sign.
// An analysis whose rule reads a text as 0 takes value_or(0), which is the
// cell's leading number (Val).
std::optional<double> cellNumber(QStringView cell, bool* overflow = nullptr);

// The largest magnitude of a value a computation over records takes (the
// analyses, the standard scores). The squares of such values, and the sums
// of squares and products over any data file, stay far inside the
// double's range; a larger value, or one beyond the range (read as an
// infinity), would turn the figures into overflows.
constexpr double kLargestValue = 1e150;
// False for a value above kLargestValue in magnitude, an infinity or a NaN.
inline bool valueInRange(double v) { return v <= kLargestValue && v >= -kLargestValue; }

// Number as the platform prints it: a leading blank when not negative.
// A double keeps up to digits significant digits: 15 for a double-precision
// value, 7 for a single-precision one. An infinity or a NaN gives " ---".
QString numText(long long n);
QString numText(double v, int digits = 15);

}  // namespace vok
