// The report number and text routines as tables, and the chi-square tail.
#include <gtest/gtest.h>

#include <cmath>

#include "app/OpMode.h"
#include "stats/Probability.h"
#include "stats/ReportText.h"
#include "store/TextHelpers.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Zero means usable as a number; -1 means blank. A nonzero leading value is enough, so "1abc"
// passes. When the value is zero, the result is the 1-based position of the first character that
// cannot belong to a number: "0..0" stops at its second point and gives 3.
TEST(ReportText, IsNum) {
  const std::pair<const char*, int> cases[] = {
      {"", -1},   {"   ", -1}, {"0", 0},   {"0.0", 0}, {"1abc", 0}, {"000", 0}, {".", 0},   {"-3", 0},
      {"1E5", 0}, {" 7 ", 0},  {"0..0", 3}, {"abc", 1}, {"-0", 0},   {"0x1", 2}, {"&H1F", 0}, {"&H0", 1},
      {"-0.0", 0}, {"+0", 0},  {"-", 1},    {"--0", 2}, {"-0a", 3},
  };
  for (const auto& [t, want] : cases) EXPECT_EQ(isNum(QString::fromUtf8(t)), want) << t;
}

TEST(ReportText, ValReadsHexAndOctal) {
  // Blanks inside the text are skipped, and reading ends at the first character that is no digit
  // of the base: "&O19" stops at the 9 and gives 1.
  const std::pair<const char*, double> cases[] = {
      {"&H1F", 31}, {"&h1f", 31}, {"&O17", 15}, {" &H 1F", 31}, {"&O19", 1}, {"&Hg", 0}, {"&", 0},
  };
  for (const auto& [t, want] : cases) EXPECT_EQ(Val(QString::fromUtf8(t)), want) << t;
}

TEST(ReportText, DataRange) {
  // Items 1 and 2 of three records: 3, x, blank, -2.5, 10 and a blank.
  Doc d({4, 6, 6}, {{"1", "3", "x"}, {"2", "", "-2.5"}, {"3", "10", ""}});
  // The arguments are the first and last item, then the first and last record. The largest value
  // comes before the "[" and the smallest after it.
  EXPECT_EQ(dataRange(d.p, 1, 2, 1, 3), QStringLiteral("10[-2.5"));
  EXPECT_EQ(beforeBracket(QStringLiteral("10[-2.5")), 10);
  EXPECT_EQ(afterBracket(QStringLiteral("10[-2.5")), -2.5);
  // Item 2 of record 3 alone is blank, so the range holds no number at all.
  EXPECT_EQ(dataRange(d.p, 2, 2, 3, 3), QStringLiteral("error"));
  // A broken-off run returns an empty string, distinct from "error". The mode stays set on this
  // document, so the ordinary ranges are read first.
  d.p.opMode = OpMode::BREAK;
  EXPECT_EQ(dataRange(d.p, 1, 2, 1, 3), QString());
  // Outside the contract: no "[" reads as the value before and 0 after.
  EXPECT_EQ(beforeBracket(QStringLiteral("error")), 0);
  EXPECT_EQ(afterBracket(QString()), 0);
}

// Each call takes one entry off the list and leaves the rest for the next: "/3-7/9" gives 3 and 7
// and leaves "/9", which then gives 9 for both ends. A reversed range is put in order, and an
// error leaves the list untouched.
TEST(ReportText, ParseItemList) {
  struct Case {
    const char* list;
    const char *first, *last, *rest;
  };
  const Case cases[] = {
      {"/3-7/9", "3", "7", "/9"}, {"/9", "9", "9", ""},     {"8-2", "2", "8", ""},
      {"-5", "error", "", "-5"},  {"1-5/", "1", "5", ""}, {"//4/6", "4", "4", "/6"},
  };
  for (const Case& c : cases) {
    QString first, last, list = QString::fromUtf8(c.list);
    parseItemList(first, last, list);
    EXPECT_EQ(first, QString::fromUtf8(c.first)) << c.list;
    // After "error" the last item has no agreed content, so it is not compared.
    if (first != u"error") EXPECT_EQ(last, QString::fromUtf8(c.last)) << c.list;
    EXPECT_EQ(list, QString::fromUtf8(c.rest)) << c.list;
  }
}

TEST(ReportText, Columns) {
  EXPECT_EQ(padR(QStringLiteral("Mean|"), 8), QStringLiteral("   Mean|"));
  EXPECT_EQ(padR(QStringLiteral("0123456789"), 8), QStringLiteral("0123456789"));

  EXPECT_EQ(right12(QStringLiteral("3.14")), QStringLiteral("        3.14"));
  // A longer text keeps its leading digits.
  EXPECT_EQ(right12(QStringLiteral("10125000.0000")), QStringLiteral("10125000.0000"));

  struct Case {
    double x, y;
    int width;
    const char* want;
  };
  // The result is a format of zeros, not the number. The value with the longer whole part sets the
  // places before the point, a minus sign taking one: 12.5 and 3.25 in width 8 give two places,
  // the point and five decimals.
  const Case cases[] = {
      {12.5, 3.25, 8, "00.00000"}, {100, 5, 6, "000.00"}, {12345.678, 1, 5, "00000"},
      {3.25, 12.5, 8, "00.00000"}, {-12.25, 1, 6, "000.00"}, {1.5e20, 1, 7, "0.0E000"},
  };
  for (const Case& c : cases) EXPECT_EQ(numToText(c.x, c.y, c.width), QString::fromUtf8(c.want)) << c.x << " " << c.y;
}

// Only text with an exponent, E or D, is rewritten; other text comes back unchanged, outer blanks
// included. A whole result keeps its point, as in "1500.".
TEST(ReportText, PlainNumStr) {
  const std::pair<const char*, const char*> cases[] = {
      {"1.25E-03", ".00125"}, {"-4.5E-02", "-.045"}, {"1.5E+03", "1500."}, {"12.5", "12.5"},
      {" 12.5 ", " 12.5 "},   {"1D+02", "100."},     {"1.5E-60", ".0000000000000000000000000000000000000000000000000000000000015"},
      {"abc", "abc"},         {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(plainNumStr(QString::fromUtf8(in)), QString::fromUtf8(want)) << in;
}

TEST(ReportText, FmtNum) {
  struct Case {
    double v;
    int w, d;
    const char* want;
  };
  // The field has w places before the point, the minus sign included, and d after it. On overflow
  // the low w digits stay behind a "%", making the text one longer: 1234.5 with w 3 and d 1 gives
  // "%234.5".
  const Case cases[] = {
      {12.5, 3, 1, " 12.5"},   {0, 3, 1, "  0.0"},      {100, 3, 1, "100.0"},   {0.04532, 0, 5, ".04532"},
      {-0.25, 2, 3, " -.250"}, {7, 0, 0, "."},          {123456, 4, 0, "%3456."}, {2.5, 0, 1, "%.5"},
      {0.256, 2, 2, "  .26"},  {-0.256, 2, 2, " -.26"}, {9.96, 3, 1, " 10.0"},  {1e-5, 0, 5, ".00001"},
      {1.5e20, 3, 0, "%000."}, {12.34, -2, -1, "."},
      // The factor analysis report's fields.
      {12.3456, 6, 3, "    12.346"}, {-0.5, 3, 5, "  -.50000"}, {0, 3, 5, "  0.00000"}, {0.25, 3, 5, "   .25000"},
      {1234.5, 3, 1, "%234.5"}, {1, 3, 0, "  1."}, {0.99995, 3, 4, "  1.0000"}, {-2.5, 2, 0, "-3."},
      {5e-7, 3, 5, "   .00000"}, {0.123455, 3, 5, "   .12346"}, {-1e-20, 3, 5, "  -.00000"}, {1e-20, 3, 5, "   .00000"},
      {150.25, 2, 3, "%50.250"}, {-0.0521, 2, 3, " -.052"},
  };
  for (const Case& c : cases) {
    const double v = c.v;
    EXPECT_EQ(fmtNum(v, c.w, c.d), QString::fromUtf8(c.want)) << c.v;
    EXPECT_EQ(v, c.v);
  }
  // The step of the single form lies above 10^-d; the double form's does
  // not and leaves the value below the next place.
  EXPECT_EQ(fmtNum(0.0019999999999, 0, 3), QStringLiteral(".003"));
  EXPECT_EQ(fmtNumDbl(0.0019999999999, 0, 3), QStringLiteral(".002"));
  // The single-precision value keeps 7 digits.
  EXPECT_EQ(fmtNum(-0.15275787f, 2, 3), QStringLiteral(" -.153"));
  // Widened directly to double, this float would show .333333343; cutting to 7 digits first fills
  // the last two places with zeros.
  EXPECT_EQ(fmtNum(1.0f / 3, 0, 9), QStringLiteral(".333333300"));
}

// Against scipy's chi2.sf (correlation/expected_crosstab.py).
TEST(Probability, ChiSquareTail) {
  struct Case {
    double x, df, want;
  };
  const Case cases[] = {
      {3.841459, 1, 0.04999999465}, {5.991465, 2, 0.04999998868}, {9.487729, 4, 0.05000000076},
      {40, 1, 2.539628589e-10},     {60, 1, 9.485737571e-15},     {100, 1, 1.523970605e-23},
      {0, 1, 1},                    {0, 7, 1},                    {-2, 3, 1},
  };
  // The ratio makes the tolerance relative. An absolute 1e-8 would accept 0 for a tail of 1.5e-23.
  for (const Case& c : cases) EXPECT_NEAR(prbChi(c.x, c.df) / c.want, 1, 1e-8) << c.x << " " << c.df;
  // This tail is too small for a double, and an expected 0 could not be a divisor in the table
  // above.
  EXPECT_EQ(prbChi(1e6, 1), 0);
  EXPECT_TRUE(std::isnan(prbChi(NAN, 1)));
}

}  // namespace
}  // namespace vok::test
