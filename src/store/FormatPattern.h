#pragma once
// Format patterns: numbers, texts and dates written out through a pattern,
// with the Japanese conventions (the yen sign "\" as currency sign, dates in
// year/month/day order, the era names 明治 大正 昭和 平成 令和 and the weekday
// names 日 月 火 水 木 金 土). Also the reading of a text as a date.
//
// A pattern is read as the pattern of one kind: number, text or date.
//
// Number patterns
//   Named: "General Number" (as many digits as needed, exponent form beyond
//   15 digits), "Currency" (\#,##0 with the sign in front), "Fixed" (0.00),
//   "Standard" (#,##0.00), "Percent" (0.00%), "Scientific" (0.00E+00),
//   "Yes/No", "True/False", "On/Off" (0 gives the second word, any other
//   number the first). Names are matched case-insensitively and whole.
//   The empty pattern is "General Number".
//   Otherwise up to four sections separated by ";": positive numbers;
//   negative numbers (written without the minus sign); zero; the fourth is
//   accepted and never used. An empty or missing section falls back to the
//   first, negative numbers then taking a leading "-".
//   In a section: "0" a digit, always shown; "#" a digit, left out when it
//   would be a leading or trailing zero; the first "." the decimal point;
//   "," between digit placeholders groups the integer digits by three, and
//   a run of "," right after the last integer placeholder divides by 1000
//   for each; "%" multiplies by 100 and stands for itself; "E+", "E-",
//   "e+", "e-" start the exponent ("+" shows the sign always, "-" only when
//   negative) and need digit placeholders after them; "\" takes the next
//   character as it is; "..." holds literal text. Any other character that
//   is not an ASCII letter stands for itself. Integer digits beyond the
//   placeholders are all shown. Rounding is half away from zero, on the
//   number read to 15 significant digits. A value that rounds to zero is
//   shown without a minus sign.
//
// Text patterns
//   Up to two sections: the first for a text, the second for an empty text.
//   "@" a character or a blank, "&" a character or nothing; they are filled
//   from the right, or from the left after "!"; characters beyond the
//   placeholders are kept, before the first placeholder (from the right)
//   or after the last one (from the left). "<" lower case, ">" upper case
//   (the last one counts; it applies to the text, not to the literals). A
//   section without placeholders shows the whole text where its first "<"
//   or ">" stands. "\" and "..." as for numbers; anything else is literal.
//   The empty pattern gives the text unchanged.
//
// Date patterns
//   Named: "General Date" (yyyy/mm/dd h:nn:ss, the date left out for a time
//   alone and the time for a date alone), "Long Date" (yyyy年m月d日),
//   "Medium Date" (yy-mm-dd), "Short Date" (yyyy/mm/dd), "Long Time"
//   (h:nn:ss), "Medium Time" (hh:nn 午前/午後), "Short Time" (hh:nn). The
//   empty pattern is "General Date".
//   Parts, letters in either case: d dd (day), ddd dddd (Sun, Sunday),
//   ddddd (short date), dddddd (long date), c (general date), w (weekday
//   1..7 from Sunday), ww (week of the year, Sunday first), m mm (month, or
//   the minute right after an h or hh part), mmm mmmm (Mar, March), q
//   (quarter), y (day of the year), yy yyyy (year), h hh (hour), n nn
//   (minute), s ss (second), ttttt (long time), g gg ggg (era: R, 令, 令和),
//   e ee (year of the era), aaa aaaa (火, 火曜日); AM/PM, am/pm, A/P, a/p
//   (12-hour clock with that marker in that case; "AM/P" is read as
//   "AM/PM") and AMPM (午前/午後). "\" and "..." as for numbers; characters
//   that are not ASCII letters stand for themselves. Only one section.
//   Era parts fail for a date before 1868 (no era applies).
//
// What makes a pattern invalid (the formatting then fails):
//   - a "..." without its closing quote, or a "\" at the very end;
//   - more sections than the kind allows (4 numbers, 2 texts, 1 date);
//   - a number pattern: an ASCII letter outside "...", "\" and the
//     exponent, or one of @ & < > !; a second exponent; an exponent without
//     a digit placeholder before it or after it; a first section without
//     any digit placeholder (it would not show the number);
//   - a text pattern whose first section holds none of @ & < > (this also
//     refuses the names of number and date formats);
//   - a date pattern: an ASCII letter that is not part of a date or time
//     part listed above (a lone "t", "a", "aa"...), or no part at all.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>
#include <optional>

namespace vok {

enum class FormatKind { Number, Text, Date };

// A point in time as the date patterns see it. A time alone has the date
// 1899-12-30, a date alone the time 00:00:00.
struct DateTimeValue {
  QDate date;
  QTime time;
  bool operator==(const DateTimeValue&) const = default;
};

// True when the pattern can be applied to values of that kind.
bool isValidPattern(FormatKind kind, const QString& pattern);

// The value written out through the pattern; nullopt when the pattern is
// invalid (or, for dates, when an era part meets a date before 1868; for
// numbers, when the value is not finite).
std::optional<QString> formatNumber(double value, const QString& pattern);
std::optional<QString> formatText(const QString& text, const QString& pattern);
std::optional<QString> formatDate(const DateTimeValue& value, const QString& pattern);

// A number written through a number pattern, for reports that use fixed
// patterns: fmt(0.5, "####.000") is ".500". An invalid pattern gives the
// number in the "General Number" form; an infinity or a NaN gives "---".
QString fmt(double x, const QString& pattern);

// The number a text begins with (blanks before it skipped): digits with an
// optional sign, decimal point and exponent. nullopt when the text does not
// begin with a number.
std::optional<double> readNumber(const QString& text);

// A text read as a date, a time, or a date and a time separated by blanks.
// Full-width digits, letters and signs count as their half-width forms.
// Dates, always year first: 2024/3/5, 2024-03-05, 2024.3.5, 24/3/5,
// 2024年3月5日; with an era: 令和6年3月5日, 令和元年5月1日, R6.3.5,
// R 06/03/05, h31/4/30 (an era year may lie past the era's end: 平成32年 is
// 2020). A year of one or two digits is 2000..2029 for 0..29, 1930..1999
// otherwise; one of three or four digits stands as it is, from 100 to
// 9999. Times: 14:07, 14:07:09, 2:07 PM, 2:07:09 a, 午後2:07, 14時7分,
// 14時7分9秒. nullopt for anything else.
std::optional<DateTimeValue> readDate(const QString& text);

// A cell's text read as a value of the kind and written through the
// pattern: a number the text begins with (a text that does not begin with
// one is not convertible), the text without its outer blanks, or the text
// read as a date.
enum class FormatStatus { Ok, InvalidPattern, NotConvertible };
struct FormatOutcome {
  FormatStatus status = FormatStatus::Ok;
  QString text;
};
FormatOutcome formatCell(FormatKind kind, const QString& cellText, const QString& pattern);

// The same with the pattern read once, for many cells.
class CompiledPattern {
 public:
  CompiledPattern(FormatKind kind, const QString& pattern);
  ~CompiledPattern();
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;
  bool valid() const;
  FormatOutcome formatCell(const QString& cellText) const;
  // A number through a number pattern, as formatNumber gives it.
  std::optional<QString> formatNumber(double value) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The ready-made example patterns offered for each kind, in list order.
const QStringList& examplePatterns(FormatKind kind);

}  // namespace vok
