// The format-pattern engine on fixed inputs: the ready-made patterns, the
// number, text and date rules, era years across era changes, invalid
// patterns, and the reading of texts as dates. Every expected text is
// written out here.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "store/FormatPattern.h"

using namespace vok;

namespace {

// A result is shown in quotes and a failure without them, so an empty text cannot be mistaken for
// a failed call in the messages.
std::string show(const std::optional<QString>& r) { return r ? "\"" + r->toStdString() + "\"" : "(failed)"; }

// The ASSERT leaves only this helper, which protects the dereference below while the calling loop
// goes on with its next case.
void expectText(const std::optional<QString>& got, const char* want, const std::string& what) {
  ASSERT_TRUE(got.has_value()) << what;
  EXPECT_EQ(*got, u(want)) << what;
}

// A number through the pattern read for it alone and through the pattern
// read once for many numbers: the same text either way.
void expectNumber(double value, const char* pattern, const char* want) {
  const std::string what = std::string(pattern) + " on " + std::to_string(value);
  expectText(formatNumber(value, u(pattern)), want, what);
  // The second route compiles the pattern first and then applies it. Both routes must agree, so a
  // rule changed in one of them alone shows up here for the number cases that use this helper.
  expectText(CompiledPattern(FormatKind::Number, u(pattern)).formatNumber(value), want, what + ", read once");
}

// A moment given without a time is at midnight. The "c" cases below rely on this: midnight is
// shown as a date alone.
DateTimeValue at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return {QDate(y, mo, d), QTime(h, mi, s)};
}

// ------------------------------------------------------------ the example lists

TEST(ExamplePatterns, NumberExamplesOnFixedNumbers) {
  // The three values cover rounding and grouping, a negative below one, and zero. Currency rounds
  // -0.5 away from zero to 1 and keeps the sign, giving "-\\1". The "#" places show no zeros, so 0
  // through "#####.##" leaves only the point, and "Yes/No" asks just whether the value is zero.
  struct Case {
    const char* pattern;
    const char* of1234_5;
    const char* ofMinusHalf;
    const char* ofZero;
  } cases[] = {
      {"Currency", "\\1,235", "-\\1", "\\0"},
      {"Fixed", "1234.50", "-0.50", "0.00"},
      {"Standard", "1,234.50", "-0.50", "0.00"},
      {"Percent", "123450.00%", "-50.00%", "0.00%"},
      {"Scientific", "1.23E+03", "-5.00E-01", "0.00E+00"},
      {"Yes/No", "Yes", "Yes", "No"},
      {"True/False", "True", "True", "False"},
      {"On/Off", "On", "On", "Off"},
      {"00000.00", "01234.50", "-00000.50", "00000.00"},
      {"#####.##", "1234.5", "-.5", "."},
      {"##,##0.00", "1,234.50", "-0.50", "0.00"},
      {"\\\\##0.00", "\\1234.50", "-\\0.50", "\\0.00"},
  };
  // The size is asserted first because the loop indexes the list with at(k++). The order of the
  // list is part of the check, so a pattern added or moved in the engine must be added or moved
  // here as well.
  ASSERT_EQ(examplePatterns(FormatKind::Number).size(), 12);
  int k = 0;
  for (const Case& c : cases) {
    const QString pat = u(c.pattern);
    EXPECT_EQ(examplePatterns(FormatKind::Number).at(k++), pat);
    expectNumber(1234.5, c.pattern, c.of1234_5);
    expectNumber(-0.5, c.pattern, c.ofMinusHalf);
    expectNumber(0, c.pattern, c.ofZero);
  }
}

// Characters fill the placeholders from the right and a surplus goes before the first. "Abc"
// through "& &" puts c in the last place and "Ab" in front, giving "Ab c". With nine "@" six
// places stay empty, and with the six blanks written between them they make the 12 leading blanks.
TEST(ExamplePatterns, TextExamplesOnFixedTexts) {
  struct Case {
    const char* pattern;
    const char* ofAbc;
    const char* ofYamada;
  } cases[] = {
      {"&      &", "Ab      c", "山      田"},
      {"&     &", "Ab     c", "山     田"},
      {"&    &", "Ab    c", "山    田"},
      {"&   &", "Ab   c", "山   田"},
      {"&  &", "Ab  c", "山  田"},
      {"& &", "Ab c", "山 田"},
      {"@ @ @ @ @ @ @ @ @", "            A b c", "              山 田"},
      {"@@ @@ @@ @@", "       A bc", "         山田"},
      {">", "ABC", "山田"},
      {"<", "abc", "山田"},
  };
  ASSERT_EQ(examplePatterns(FormatKind::Text).size(), 10);
  int k = 0;
  for (const Case& c : cases) {
    const QString pat = u(c.pattern);
    EXPECT_EQ(examplePatterns(FormatKind::Text).at(k++), pat);
    expectText(formatText(u("Abc"), pat), c.ofAbc, std::string(c.pattern) + " on Abc");
    expectText(formatText(u("山田"), pat), c.ofYamada, std::string(c.pattern) + " on 山田");
  }
}

// The morning has single-digit parts, which tell padded forms from plain ones: "Long Time" gives
// 9:05:03 but "Short Time" gives 09:05. It is also in the first year of its era, so "e" gives 1
// and "ee" gives 01. In "h:mm:ss" the "mm" follows an hour and means minutes.
TEST(ExamplePatterns, DateExamplesOnFixedMoments) {
  // An afternoon in 令和 and a morning on the first Sunday of 平成.
  const DateTimeValue afternoon = at(2024, 3, 5, 14, 7, 9), morning = at(1989, 1, 8, 9, 5, 3);
  struct Case {
    const char* pattern;
    const char* ofAfternoon;
    const char* ofMorning;
  } cases[] = {
      {"General Date", "2024/03/05 14:07:09", "1989/01/08 9:05:03"},
      {"Long Date", "2024年3月5日", "1989年1月8日"},
      {"Medium Date", "24-03-05", "89-01-08"},
      {"Short Date", "2024/03/05", "1989/01/08"},
      {"Long Time", "14:07:09", "9:05:03"},
      {"Medium Time", "02:07 午後", "09:05 午前"},
      {"Short Time", "14:07", "09:05"},
      {"yy/mm/dd", "24/03/05", "89/01/08"},
      {"g ee/mm/dd", "R 06/03/05", "H 01/01/08"},
      {"ggg e年m月d日 aaaa", "令和 6年3月5日 火曜日", "平成 1年1月8日 日曜日"},
      {"m/d/yy", "3/5/24", "1/8/89"},
      {"dddd, mmmm dd, yyyy", "Tuesday, March 05, 2024", "Sunday, January 08, 1989"},
      {"d-mmm", "5-Mar", "8-Jan"},
      {"mmmm-yy", "March-24", "January-89"},
      {"hh:mm AM/P", "02:07 PM", "09:05 AM"},
      {"h:mm:ss a/p", "2:07:09 p", "9:05:03 a"},
      {"d-mmmm h:mm", "5-March 14:07", "8-January 9:05"},
  };
  ASSERT_EQ(examplePatterns(FormatKind::Date).size(), 17);
  int k = 0;
  for (const Case& c : cases) {
    const QString pat = u(c.pattern);
    EXPECT_EQ(examplePatterns(FormatKind::Date).at(k++), pat);
    expectText(formatDate(afternoon, pat), c.ofAfternoon, std::string(c.pattern) + " afternoon");
    expectText(formatDate(morning, pat), c.ofMorning, std::string(c.pattern) + " morning");
  }
}

// ------------------------------------------------------------ numbers

TEST(NumberPattern, PlaceholdersGroupingScalingAndRounding) {
  // Scaling comes before rounding: "0%" turns 0.125 into 12.5 and then 13, and "0,,.0" divides
  // 1234567 by a million and shows 1.2. The value 2.675 is stored slightly below its decimal form,
  // so rounding the raw double would give 2.67; going through 15 significant digits gives 2.68.
  struct Case {
    const char* pattern;
    double value;
    const char* want;
  } cases[] = {
      {"00000.00", 12.3, "00012.30"},
      {"####.000", 0.5, ".500"},
      {"#.##", 12, "12."},
      {"#", 0, ""},
      {"0", 0.4, "0"},
      {"0.00", 2.675, "2.68"},       // decided on 15 significant digits, half away from zero
      {"0.00", -0.001, "0.00"},      // no minus sign on a zero result
      {"0", -2.5, "-3"},
      {"0%", 0.125, "13%"},
      {".00", 12.5, "12.50"},        // integer digits without placeholders stand before the point
      {"000-0000", 1234567, "123-4567"},
      {"0\"-ab-\"00", 1234, "12-ab-34"},  // a literal of several characters between placeholders
      {"0𠮷0", 123, "12𠮷3"},           // a character of two code units
      {"00", 12345, "12345"},        // digits beyond the placeholders are all shown
      {"0#0", 5, "005"},
      {"#,##0", 1234567890, "1,234,567,890"},
      {"0,0", 1234, "1,234"},
      {"#,##0,", 1234567, "1,235"},  // one trailing comma divides by a thousand
      {"0,,.0", 1234567, "1.2"},
      {"0.0,,", 1234567, "1234567.0,,"},  // after the point commas are literal
      {",0", 5, ",5"},               // a comma before the digits is literal
      {"#,##0円", 1234, "1,234円"},
      {"#,##0\"円\"", 1234, "1,234円"},
      {"\\#0", 5, "#5"},
      {"$#,##0.00", -1234.5, "-$1,234.50"},
      {"0", 1e20, "100000000000000000000"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"0.00E-00", 0.00012, "1.20E-04"},
      {"0.00e+00", 0.00012, "1.20e-04"},
      {"0.0E+0", 9.96, "1.0E+1"},    // the rounding carry moves the exponent
      {"00.00E+00", 1234.5, "12.35E+02"},
      {"0E+0", 1e100, "1E+100"},
      {"General Number", 1234.5, "1234.5"},
      {"general number", -0.5, "-0.5"},
      {"", 0.1, "0.1"},
      {"", 1e20, "1E+20"},
      {"currency", 1234.5, "\\1,235"},
  };
  // In the exponent rows the number of integer places sets the mantissa: "00.00E+00" writes 1234.5
  // as 12.345 times 10 squared, rounded to 12.35E+02. "E+" shows the sign of the exponent in both
  // directions, "E-" only when it is negative, hence 1.23E03 beside 1.20E-04.
  for (const Case& c : cases) expectNumber(c.value, c.pattern, c.want);
}

// The section is chosen from the value before rounding. So -0.4 takes the negative section and
// prints "(0)", although it rounds to zero. A section of its own for negatives drops the minus
// sign, because the pattern is expected to mark them itself; the fallback to the first section
// keeps the sign, as in "0.0;" giving -2.0.
TEST(NumberPattern, Sections) {
  struct Case {
    const char* pattern;
    double value;
    const char* want;
  } cases[] = {
      // Two sections: positive and zero, negative (without its minus sign).
      {"0;(0)", 5, "5"},
      {"0;(0)", -5, "(5)"},
      {"0;(0)", 0, "0"},
      {"0;(0)", -0.4, "(0)"},  // the section follows the sign of the value
      {"$#,##0.00;($#,##0.00)", -1234.5, "($1,234.50)"},
      // Three sections: the third for zero, which may be text alone.
      {"0;(0);ゼロ", 3, "3"},
      {"0;(0);ゼロ", -3, "(3)"},
      {"0;(0);ゼロ", 0, "ゼロ"},
      {"0.0;▲0.0;\"-\"", -1.25, "▲1.3"},
      // An empty section falls back to the first, with its minus sign.
      {"0;;ゼロ", -5, "-5"},
      {"0;;ゼロ", 0, "ゼロ"},
      {"0.0;", -2, "-2.0"},
      // A fourth section is accepted and never used.
      {"0;(0);ゼロ;なし", 0, "ゼロ"},
  };
  for (const Case& c : cases) expectNumber(c.value, c.pattern, c.want);
}

// fmt returns a plain text and has no way to report failure, unlike formatNumber with its
// optional. Report code that calls it therefore gets the number itself when the pattern is
// invalid.
TEST(NumberPattern, FmtForReports) {
  EXPECT_EQ(fmt(0.5, QStringLiteral("####.000")), QStringLiteral(".500"));
  EXPECT_EQ(fmt(-12.345, QStringLiteral("0.00")), QStringLiteral("-12.35"));
  EXPECT_EQ(fmt(1234.5, QStringLiteral("#,##0.0")), QStringLiteral("1,234.5"));
  // An invalid pattern gives the plain number rather than nothing.
  EXPECT_EQ(fmt(0.25, QStringLiteral("abc")), QStringLiteral("0.25"));
}

TEST(NumberPattern, NonFiniteValuesFail) {
  const CompiledPattern once(FormatKind::Number, QStringLiteral("0"));
  // Infinity and not-a-number have no digits to place, so even the valid pattern "0" must fail,
  // both when read for one value and when compiled beforehand.
  for (const double v : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_FALSE(formatNumber(v, QStringLiteral("0"))) << v;
    EXPECT_FALSE(once.formatNumber(v)) << v;
  }
  // A cell whose exponent passes the double's range is read as no number.
  EXPECT_FALSE(readNumber(QStringLiteral("07E+700012")));
  // An exponent within range is still read: 7 times 10 squared, with the leading zero ignored. An
  // empty optional never equals 700.0, so this line also fails if no number was found.
  EXPECT_EQ(readNumber(QStringLiteral("07E+2")), 700.0);
}

// ------------------------------------------------------------ texts

TEST(TextPattern, PlaceholdersCaseAndSections) {
  // "@" shows a blank where a character is missing and "&" shows nothing, so "ab" is " ab" through
  // "@@@" and "ab" through "&&&". In the escaped row the first "@" is a literal and only the
  // second is a placeholder, which gives "@x". Padding is done for an empty text as well: "@@"
  // yields two blanks.
  struct Case {
    const char* pattern;
    const char* text;
    const char* want;
  } cases[] = {
      {"@@@", "ab", " ab"},            // filled from the right
      {"!@@@", "ab", "ab "},           // from the left after "!"
      {"&&&", "ab", "ab"},
      {"&-&", "abcd", "abc-d"},        // the surplus stands before the first placeholder
      {"!&-&", "abcd", "a-bcd"},       // or after the last one
      {"@@", "", "  "},
      {">@@@", "ab", " AB"},
      {"<&", "ＡＢ", "ａｂ"},          // full-width letters change case too
      {"(>)", "abc", "(ABC)"},          // without placeholders the text stands at the mark
      {"<>", "aBc", "ABC"},             // the last mark counts
      {">\"No.\"@@", "x", "No. X"},     // literals keep their case
      {"\\@@", "x", "@x"},
      {"@;なし", "", "なし"},            // the second section is for an empty text
      {"@;なし", "x", "x"},
      {"", "  as it is ", "  as it is "},
  };
  for (const Case& c : cases)
    expectText(formatText(u(c.text), u(c.pattern)), c.want, std::string(c.pattern) + " on " + c.text);
}

// ------------------------------------------------------------ dates

TEST(DatePattern, EraYearsAcrossEraChanges) {
  // The rows pair the last day of an era with the first day of the next, as the change falls on a
  // day and not at New Year. The era year is the western year minus the era's first year plus 1:
  // 1989 - 1926 + 1 = 64 on 7 January 1989, and one day later the count restarts at 1.
  struct Case {
    DateTimeValue day;
    const char* want;
  } cases[] = {
      {at(1912, 7, 29), "M 明 明治 45 45"},
      {at(1912, 7, 30), "T 大 大正 1 01"},
      {at(1926, 12, 24), "T 大 大正 15 15"},
      {at(1926, 12, 25), "S 昭 昭和 1 01"},
      {at(1989, 1, 7), "S 昭 昭和 64 64"},
      {at(1989, 1, 8), "H 平 平成 1 01"},
      {at(2019, 4, 30), "H 平 平成 31 31"},
      {at(2019, 5, 1), "R 令 令和 1 01"},
      {at(1868, 1, 1), "M 明 明治 1 01"},
  };
  for (const Case& c : cases)
    expectText(formatDate(c.day, QStringLiteral("g gg ggg e ee")), c.want, c.day.date.toString(Qt::ISODate).toStdString());
  // No era applies before 1868; the western parts still work.
  EXPECT_FALSE(formatDate(at(1867, 12, 31), QStringLiteral("ggg e年")));
  expectText(formatDate(at(1867, 12, 31), QStringLiteral("yyyy/m/d aaa")), "1867/12/31 火", "before the eras");
}

// For Tuesday 5 March 2024, "w" counts the weekday from Sunday as 1 and gives 3, "ww" the week 10,
// "q" the quarter 1 and "y" the day of the year, 31 + 29 + 5 = 65. An AM/PM mark switches the hour
// to twelve-hour form, where 0:30 reads 12:30 AM and noon 12:00 PM.
TEST(DatePattern, Parts) {
  const DateTimeValue v = at(2024, 3, 5, 14, 7, 9);
  struct Case {
    DateTimeValue value;
    const char* pattern;
    const char* want;
  } cases[] = {
      {v, "d dd ddd dddd", "5 05 Tue Tuesday"},
      {v, "ddddd|dddddd", "2024/03/05|2024年3月5日"},
      {v, "w ww q y", "3 10 1 65"},
      {v, "yyyy yy", "2024 24"},
      {v, "YYYY/MM/DD", "2024/03/05"},               // letters in either case
      {v, "h:n:s hh:nn:ss", "14:7:9 14:07:09"},
      {v, "hh mm", "14 07"},                          // m after an hour part is the minute
      {v, "mm hh", "03 14"},
      {v, "ttttt", "14:07:09"},
      {v, "c", "2024/03/05 14:07:09"},
      {at(2024, 3, 5), "c", "2024/03/05"},            // a date alone
      {at(1899, 12, 30, 14, 7, 9), "c", "14:07:09"},  // a time alone
      {v, "h AM/PM", "2 PM"},
      {v, "h am/pm", "2 pm"},
      {v, "h A/P", "2 P"},
      {v, "AMPM h", "午後 2"},
      {at(2024, 3, 5, 0, 30), "h:nn AM/PM", "12:30 AM"},
      {at(2024, 3, 5, 12, 0), "h:nn AM/PM", "12:00 PM"},
      {v, "aaa aaaa", "火 火曜日"},
      {v, "yyyy\"年\"m\"月\"", "2024年3月"},
      {v, "\\d d", "d 5"},
      {v, "yyyy年mm月dd日(aaa)", "2024年03月05日(火)"},
  };
  // "m" depends on what stands before it: "hh mm" prints the minute 07, "mm hh" the month 03. "n"
  // is the minute wherever it stands.
  for (const Case& c : cases) expectText(formatDate(c.value, u(c.pattern)), c.want, c.pattern);
}

// ------------------------------------------------------------ invalid patterns

TEST(InvalidPattern, ReportedAsFailures) {
  // Letters are valid only as parts of the pattern language of their own kind, or when quoted or
  // escaped. The same name can therefore be good for one kind and bad for another, as "Currency"
  // is for texts and dates. The "why" column serves only the failure messages.
  struct Case {
    FormatKind kind;
    const char* pattern;
    const char* why;
  } cases[] = {
      {FormatKind::Number, "abc", "letters in a number pattern"},
      {FormatKind::Number, "0.00 yen", "letters in a number pattern"},
      {FormatKind::Number, "Long Date", "a date format's name"},
      {FormatKind::Number, "@@@", "a text placeholder"},
      {FormatKind::Number, "0.0E+", "an exponent without digits"},
      {FormatKind::Number, "E+00", "an exponent without a mantissa"},
      {FormatKind::Number, "0E+0E+0", "two exponents"},
      {FormatKind::Number, "0\"", "a quote left open"},
      {FormatKind::Number, "0\\", "a backslash at the end"},
      {FormatKind::Number, "0;0;0;0;0", "five sections"},
      {FormatKind::Number, ";0", "a first section without a digit"},
      {FormatKind::Number, "%", "a first section without a digit"},
      {FormatKind::Number, " ", "a first section without a digit"},
      {FormatKind::Text, "abc", "no placeholder or case mark"},
      {FormatKind::Text, "0000", "no placeholder or case mark"},
      {FormatKind::Text, "Currency", "a number format's name"},
      {FormatKind::Text, "@;@;@", "three sections"},
      {FormatKind::Text, "\"@", "a quote left open"},
      {FormatKind::Text, "@\\", "a backslash at the end"},
      {FormatKind::Date, "yyyy/mm/dd x", "a letter that is no part"},
      {FormatKind::Date, "hh:mm a", "a lone a"},
      {FormatKind::Date, "aa", "two a"},
      {FormatKind::Date, "tt", "a short t run"},
      {FormatKind::Date, "Currency", "a number format's name"},
      {FormatKind::Date, "yyyy;mm", "two sections"},
      {FormatKind::Date, "---", "no date or time part"},
      {FormatKind::Date, "\"yyyy", "a quote left open"},
  };
  for (const Case& c : cases) {
    const QString pat = u(c.pattern);
    EXPECT_FALSE(isValidPattern(c.kind, pat)) << c.pattern << ": " << c.why;
    // The sample value suits the kind under test, so a failure here comes from the pattern and not
    // from the value.
    std::optional<QString> r = c.kind == FormatKind::Number ? formatNumber(1, pat)
                               : c.kind == FormatKind::Text ? formatText(QStringLiteral("x"), pat)
                                                            : formatDate(at(2024, 3, 5), pat);
    EXPECT_FALSE(r.has_value()) << c.pattern << " gave " << show(r);
    if (c.kind == FormatKind::Number) {
      r = CompiledPattern(c.kind, pat).formatNumber(1);
      EXPECT_FALSE(r.has_value()) << c.pattern << " read once gave " << show(r);
    }
    // The cell "1" is no date, yet the date patterns must also report InvalidPattern. The pattern
    // is judged before the cell, so a bad pattern is not hidden behind NotConvertible.
    EXPECT_EQ(formatCell(c.kind, QStringLiteral("1"), pat).status, FormatStatus::InvalidPattern) << c.pattern;
  }
  // Near misses that are valid.
  const std::pair<FormatKind, const char*> valid[] = {
      {FormatKind::Number, "0;;"},      {FormatKind::Number, "0;0;0;0"}, {FormatKind::Number, "0 \\y\\e\\n"},
      {FormatKind::Number, "0.0\"E\""}, {FormatKind::Text, "<"},         {FormatKind::Text, "\"a\"@;"},
      {FormatKind::Text, ""},           {FormatKind::Date, ""},          {FormatKind::Date, "\"T\"hh"},
      {FormatKind::Number, ""},         {FormatKind::Date, "hh:mm AM/P"},
  };
  // These stand next to the failures above: four sections pass where five fail, "0;;" passes where
  // ";0" fails, and the quoted "T" passes where a bare x does not. An empty pattern is valid for
  // all three kinds.
  for (const auto& v : valid) EXPECT_TRUE(isValidPattern(v.first, u(v.second))) << v.second;
}

// ------------------------------------------------------------ reading dates

TEST(ReadDate, AcceptedForms) {
  // Two-digit years up to 29 fall in the 2000s and from 30 in the 1900s, while three or four
  // digits are taken as written, so "0100" is the year 100. Era years count from the era's first
  // year as 1: 平成32 is 1989 + 31 = 2020, and 元年 is year 1. A time alone gets the date 1899-12-30.
  struct Case {
    const char* text;
    DateTimeValue want;
  } cases[] = {
      {"2024/3/5", at(2024, 3, 5)},
      {"2024-03-05", at(2024, 3, 5)},
      {"2024.3.5", at(2024, 3, 5)},
      {"24/3/5", at(2024, 3, 5)},
      {"29-12-31", at(2029, 12, 31)},
      {"30/1/1", at(1930, 1, 1)},
      {"99/12/31", at(1999, 12, 31)},
      {"0100/1/1", at(100, 1, 1)},
      {"123/1/1", at(123, 1, 1)},
      {"2024年3月5日", at(2024, 3, 5)},
      {"2024年3月5", at(2024, 3, 5)},
      {"令和6年3月5日", at(2024, 3, 5)},
      {"令和元年5月1日", at(2019, 5, 1)},
      {"平成32年1月1日", at(2020, 1, 1)},  // an era year past the era's end
      {"R6.3.5", at(2024, 3, 5)},
      {"r 06/03/05", at(2024, 3, 5)},
      {"h31/4/30", at(2019, 4, 30)},
      {"S64.1.7", at(1989, 1, 7)},
      {"明治45年7月29日", at(1912, 7, 29)},
      {"２０２４／３／５", at(2024, 3, 5)},
      {"  2024/3/5　", at(2024, 3, 5)},
      {"2024/03/05 14:07:09", at(2024, 3, 5, 14, 7, 9)},
      {"2024/3/5 2:07 PM", at(2024, 3, 5, 14, 7)},
      {"2024/3/5 12:00 am", at(2024, 3, 5, 0, 0)},
      {"14:07", at(1899, 12, 30, 14, 7)},
      {"2:07:09 a", at(1899, 12, 30, 2, 7, 9)},
      {"午後2:07", at(1899, 12, 30, 14, 7)},
      {"午前 11:59", at(1899, 12, 30, 11, 59)},
      {"14時7分", at(1899, 12, 30, 14, 7)},
      {"14時7分9秒", at(1899, 12, 30, 14, 7, 9)},
      {"令和6年3月5日 14時07分", at(2024, 3, 5, 14, 7)},
  };
  // The ASSERT guards the dereferences below and ends the whole test at the first text that cannot
  // be read. Date and time are compared apart, so a failure shows which half is wrong.
  for (const Case& c : cases) {
    const auto got = readDate(u(c.text));
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(got->date, c.want.date) << c.text;
    EXPECT_EQ(got->time, c.want.time) << c.text;
  }
}

// Several rows sit just beside an accepted form: 2023 has no 29 February, "2024/3-5" mixes
// separators, "2024/3/5 14" has an hour without minutes, and 13 cannot go with PM. "099" and
// "0099" are refused although "123" and "0100" are read. Trailing text spoils an otherwise good
// date.
TEST(ReadDate, TextsThatAreNotDates) {
  const char* texts[] = {
      "",           "   ",        "abc",          "2024/2/30",  "2023/2/29",   "2024/13/1",
      "2024/0/1",   "2024/3",     "3/5",          "2024/3-5",   "099/1/1",     "0099/1/1",
      "20240305",   "1234.5",     "2024/3/5x",    "2024/3/5 14", "25:00",      "13:00 PM",
      "14:60",      "14:07:60",   "S",            "令和",        "令和0年1月1日", "X6.3.5",
      "2024年3月",  "0.56+2.5",   "2024/3/5 14:07 junk",
  };
  for (const char* t : texts) EXPECT_FALSE(readDate(u(t)).has_value()) << t;
}

// The three moments cover the shapes General Date can write: both halves, a date alone and a time
// alone. The half left out of the text is midnight or 1899-12-30, which readDate fills in again,
// so the whole value survives the round trip.
TEST(ReadDate, GeneralDateReadsBack) {
  for (const DateTimeValue& v : {at(2024, 3, 5, 14, 7, 9), at(1989, 1, 8), at(1899, 12, 30, 9, 5, 3)}) {
    const auto text = formatDate(v, QStringLiteral("General Date"));
    ASSERT_TRUE(text.has_value());
    const auto back = readDate(*text);
    ASSERT_TRUE(back.has_value()) << text->toStdString();
    EXPECT_EQ(*back, v) << text->toStdString();
  }
}

// ------------------------------------------------------------ a cell's value for a kind

TEST(FormatCell, ValueOfTheTextForEachKind) {
  // A number is taken from the start of the cell after its blanks: "12abc" gives 12, but "abc 12"
  // gives none. For texts the trailing fill blanks go and the leading ones stay, so "  abc  "
  // becomes five characters that fill "@@@@@" exactly. 1867/12/31 reads as a date but has no era,
  // so an era pattern reports NotConvertible while "yyyy" succeeds.
  struct Case {
    FormatKind kind;
    const char* cell;
    const char* pattern;
    FormatStatus status;
    const char* want;
  } cases[] = {
      {FormatKind::Number, "0.56+2.5+12.3655", "0.00", FormatStatus::Ok, "0.56"},  // the leading number
      {FormatKind::Number, "  12.3  ", "00000.00", FormatStatus::Ok, "00012.30"},
      {FormatKind::Number, "-.5", "0.0", FormatStatus::Ok, "-0.5"},
      {FormatKind::Number, "12abc", "0", FormatStatus::Ok, "12"},
      {FormatKind::Number, "山田", "0", FormatStatus::NotConvertible, ""},
      {FormatKind::Number, "abc 12", "0", FormatStatus::NotConvertible, ""},
      {FormatKind::Number, "      ", "0", FormatStatus::NotConvertible, ""},
      {FormatKind::Number, "-", "0", FormatStatus::NotConvertible, ""},
      {FormatKind::Text, "  abc  ", "@@@@@", FormatStatus::Ok, "  abc"},
      {FormatKind::Text, "　山田　 ", "&&&&", FormatStatus::Ok, "　山田　"},  // only the fill blanks go
      {FormatKind::Date, " 2024/3/5 ", "ggge年", FormatStatus::Ok, "令和6年"},
      {FormatKind::Date, "abc", "yyyy", FormatStatus::NotConvertible, ""},
      {FormatKind::Date, "1867/12/31", "ggg e年", FormatStatus::NotConvertible, ""},
      {FormatKind::Date, "1867/12/31", "yyyy", FormatStatus::Ok, "1867"},
      {FormatKind::Date, "abc", "x", FormatStatus::InvalidPattern, ""},
  };
  for (const Case& c : cases) {
    // The text is compared for failed outcomes too: it must be empty, so a caller never finds a
    // half-made result beside an error status.
    const FormatOutcome out = formatCell(c.kind, u(c.cell), u(c.pattern));
    EXPECT_EQ(out.status, c.status) << c.cell << " / " << c.pattern;
    EXPECT_EQ(out.text, u(c.want)) << c.cell << " / " << c.pattern;
  }
}

}  // namespace
