// Reading numbers from cell texts and the two texts numbers are written as.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "editing/NumberText.h"

using namespace vok;

// Blanks, tabs and newlines are skipped even between digits, so " 4 5" reads 45, while a comma, a
// letter or a second point ends the number: "12,500" reads 12. An exponent mark without digits is
// dropped, so "3E+" reads 3, and text without a leading number reads 0.
TEST(NumberText, ReadNumberTakesTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"12,500", 12},     {" 4 5", 45},      {"6.", 6},        {"abc", 0},      {"", 0},
      {"-2.25", -2.25},   {"- 3", -3},       {"+.5", 0.5},     {".", 0},        {"-", 0},
      {"1.2.3", 1.2},     {"1E3", 1000},     {"1e-2", 0.01},   {"2E", 2},       {"3E+", 3},
      {"\t7\n", 7},       {"12abc", 12},     {"1E400x", HUGE_VAL}, {"-1E400", -HUGE_VAL},
      {"1E-400", 0},      {"0E999999", 0},
      // Only half-width characters count.
      {"１２", 0},        {"＋5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The comparison is exact, and fromUtf8 is needed because the last two rows hold full-width
    // characters.
    EXPECT_EQ(readNumber(QString::fromUtf8(c.text)), c.value);
  }
}

TEST(NumberText, ReadNumberReportsOverflow) {
  bool overflow = false;
  EXPECT_EQ(readNumber(QString(400, u'9'), &overflow), HUGE_VAL);
  EXPECT_TRUE(overflow);
  // The flag is still true from the call before, so this row also proves that readNumber clears
  // it; a value too small for a double reads 0 and is no overflow.
  EXPECT_EQ(readNumber(u"1E-400", &overflow), 0);
  EXPECT_FALSE(overflow);
  EXPECT_EQ(readNumber(u"1E308", &overflow), 1e308);
  EXPECT_FALSE(overflow);
}

TEST(NumberText, GeneralTextSingle) {
  struct Case {
    // Whole numbers in the table must fit a float exactly, or the braces reject them as narrowing:
    // 16777216 compiles, 16777217 would not.
    float v;
    const char* text;
  };
  const Case cases[] = {
      {6, "6"},
      {0.5f, ".5"},
      {-0.5f, "-.5"},
      {0, "0"},
      {-0.0f, "0"},
      {-2.25f, "-2.25"},
      {1.0f / 3, ".3333333"},
      {2.0f / 3, ".6666667"},
      {1000.1f, "1000.1"},
      {9999999, "9999999"},
      // From 10 000 000 up and below 1E-7: exponent form.
      {1e7f, "1E+07"},
      {12345678, "1.234568E+07"},
      {-16777216, "-1.677722E+07"},
      {FLT_MAX, "3.402823E+38"},
      {1e-7f, ".0000001"},
      {1.234567e-7f, ".0000001234567"},
      {9.9999999e-8f, ".0000001"},  // rounds up to the threshold
      {9e-8f, "9E-08"},
      {-1.5e-10f, "-1.5E-10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(generalTextSingle(c.v), QString::fromLatin1(c.text));
  }
}

// Doubles show at most fifteen significant digits: 0.1 + 0.2, held as 0.30000000000000004, gives
// ".3". 999999999999999 still fits in fifteen digits, and 1e15 is the first power of ten in
// exponent form.
TEST(NumberText, GeneralTextDouble) {
  struct Case {
    double v;
    const char* text;
  };
  const Case cases[] = {
      {51, "51"},
      {1.0 / 3, ".333333333333333"},
      {0.1 + 0.2, ".3"},
      {999999999999999, "999999999999999"},
      {1e15, "1E+15"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {-12345.5, "-12345.5"},
      {1e-7, ".0000001"},
      {5e-8, "5E-08"},
      {1e-300, "1E-300"},
      {1e300, "1E+300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(generalTextDouble(c.v), QString::fromLatin1(c.text));
  }
  // Infinity has no text; a null and an empty QString compare equal, so either passes.
  EXPECT_EQ(generalTextDouble(HUGE_VAL), QString());
}

// The point stays even without decimals ("6."), there is no exponent form, and two limits apply:
// seven significant digits, then seven decimals. 12345678 becomes 12345680, and 1.5E-7 rounds to
// .0000002.
TEST(NumberText, FixedDecimalsText) {
  struct Case {
    float v;
    const char* text;
  };
  const Case cases[] = {
      {6, "6."},
      {0.5f, ".5"},
      {0, "."},
      {-2.25f, "-2.25"},
      {1.0f / 3, ".3333333"},
      {2.0f / 3, ".6666667"},
      {-2.0f / 3, "-.6666667"},
      {123.45678f, "123.4568"},
      // The digits a single-precision value shows are what is rounded, not its
      // binary noise: 1000.1 is held as 1000.0999756 and 1.5E-7 as 1.4999999E-7.
      {1000.1f, "1000.1"},
      {1.5e-7f, ".0000002"},
      {5e-8f, ".0000001"},  // a half goes away from zero
      {4e-8f, "."},
      {-4e-8f, "."},        // a value that rounds to 0 has no sign
      {12345678, "12345680."},
      {1e10f, "10000000000."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fixedDecimalsText(c.v), QString::fromLatin1(c.text));
  }
}
