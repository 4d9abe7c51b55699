/*
 * Checks the text helpers mostly through tables of inputs and exact results, where SCOPED_TRACE
 * names the row that failed. The byte test works on Shift JIS, made by sj, and the others on
 * QString, so positions there count characters. Positions start at 1, and 0 means not found. The
 * waiting tests swap the clock for one that advances at each reading, so they take no real time; a
 * single test waits on the real clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "store/TextHelpers.h"

using namespace vok;
using test::sj;

namespace {
}  // namespace

TEST(TextHelpers, TailByteKindFindsTheCharacterBoundary) {
  struct Case {
    const char* what;
    Bytes bytes;
    // 1 for a first half without its second, 2 for a whole double-byte character, 0 for a
    // single-byte character, and -1 for a control byte or one that no character uses. A text of
    // just one byte gives 0 even if that byte is a first half.
    int kind;
  };
  const Case cases[] = {
      {"letter and a lone lead byte", "A\x82", 1},
      {"letter and a whole double-byte character", "A\x82\xA0", 2},
      {"two letters", "AB", 0},
      {"letter and CR", "A\r", -1},
      {"one lead byte alone", "\x82", 0},
      {"one letter alone", "A", 0},
      {"byte no character uses", "A\xFD", -1},
      {"half-width kana at the end", sj("aｱ"), 0},
      // ム is 0x83 0x80: its trail byte lies in the lead range, so only a
      // walk from the start tells where the characters begin.
      {"a and two ム", sj("aムム"), 2},
      {"a and three ム", sj("aムムム"), 2},
      {"two ム and a cut-off character", sj("ムム") + "\x83", 1},
      {"a, ム and a cut-off character", sj("aム") + "\x83", 1},
      {"kanji whose trail bytes look like lead bytes", sj("a漢字"), 2},
      {"ム then a letter", sj("ムa"), 0},
      {"ム then CR", sj("ム") + "\r", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tailByteKind(c.bytes), c.kind);
  }
}

TEST(TextHelpers, WidthConversions) {
  struct Case {
    QString (*fn)(const QString&);
    const char* fnName;
    const char* in;
    const char* out;
  };
  // The conversions do not undo each other. toZenkaku turns a minus into ー and one blank into two
  // blanks, and leaves parentheses alone, though toHankaku narrows them. kanaToHan splits ガ into ｶ
  // and ﾞ, while kanaToZen widens only the ｶ and leaves the mark behind it. Characters outside a
  // function's set pass through unchanged.
  const Case cases[] = {
      {toHankaku, "toHankaku", "１２３ＡＢｃ（＃）。", "123ABc(#)｡"},
      {toHankaku, "toHankaku", "＞＜＝　／＋＊￥］［．＾＠｜－」「？！：；，、＆＿・％",
       "><= /+*\\][.^@|-｣｢?!:;,､&_･%"},
      {toHankaku, "toHankaku", "＂＄＇｀｛｝～＼ーア", "＂＄＇｀｛｝～＼ーア"},
      {toZenkaku, "toZenkaku", "a-b c", "ａーｂ  ｃ"},
      {toZenkaku, "toZenkaku", "(1)", "(１)"},
      {toZenkaku, "toZenkaku", "Z9><=/+*\\][.^@|｣｢?!:;,､｡#%&_･",
       "Ｚ９＞＜＝／＋＊￥］［．＾＠｜」「？！：；，、。＃％＆＿・"},
      {toZenkaku, "toZenkaku", "\"'$`{}~ｱ", "\"'$`{}~ｱ"},
      {kanaToHan, "kanaToHan", "ガッコウ", "ｶﾞｯｺｳ"},
      {kanaToHan, "kanaToHan", "ポヴヲンァョ", "ﾎﾟｳﾞｦﾝｧｮ"},
      {kanaToHan, "kanaToHan", "ヶヮヰヱヵー・「」、。ひら", "ヶヮヰヱヵー・「」、。ひら"},
      {kanaToHan, "kanaToHan", "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワ",
       "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜ"},
      {kanaToZen, "kanaToZen", "ｱｲｳｦｮ", "アイウヲョ"},
      {kanaToZen, "kanaToZen", "ｶﾞｰ･｢｣､｡ﾝ", "カﾞｰ･｢｣､｡ン"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fnName) + " of " + c.in);
    EXPECT_EQ(c.fn(u(c.in)), u(c.out));
  }
}

TEST(TextHelpers, LastNumber) {
  struct Case {
    const char* in;
    const char* number;
    // Where the last run of digits begins, counted from 1: in item12x34 it is 8. Full-width digits
    // do not count as digits, so 項目１２ gives 0 and an empty number.
    int pos;
  };
  const Case cases[] = {
      {"item12x34", "34", 8}, {"abc", "", 0}, {"項目１２", "", 0},
      {"7", "7", 1},          {"", "", 0},    {"a123", "123", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(lastNumber(u(c.in)), u(c.number));
    EXPECT_EQ(lastNumberPos(u(c.in)), c.pos);
  }
}

TEST(TextHelpers, Searches) {
  const QString path = QStringLiteral("a\\b\\c");
  const QString bs = QStringLiteral("\\");
  EXPECT_EQ(rinstr(path, bs), 4);
  EXPECT_EQ(rinstr(path, QStringLiteral("x")), 0);
  EXPECT_EQ(rinstr(QString(), bs), 0);
  EXPECT_EQ(rinstr(QStringLiteral("abab"), QStringLiteral("ab")), 3);

  EXPECT_EQ(rinstrFrom(path, bs, 1), 4);
  EXPECT_EQ(rinstrFrom(path, bs, 5), 0);  // the last one starts before 5
  // A text that is nothing but the separator gives 0, the same answer as no match at all.
  EXPECT_EQ(rinstrFrom(QStringLiteral("\\"), bs, 1), 0);
  EXPECT_EQ(rinstrFrom(QStringLiteral("ab\rcd\ref"), QStringLiteral("\r"), 1), 6);

  struct Nth {
    const char* s;
    int n;
    const char* sub;
    int pos;
  };
  // Matches may overlap here, unlike in countStr: aa is found in aaa at 1 and again at 2, and
  // there is no third. A count below 1 or an empty substring gives 0.
  const Nth nth[] = {
      {"aaa", 2, "aa", 2}, {"aaa", 3, "aa", 0}, {"abcabc", 2, "bc", 5},
      {"abc", 0, "a", 0},  {"abc", -1, "a", 0}, {"abc", 1, "", 0},
  };
  for (const auto& c : nth) {
    SCOPED_TRACE(std::string(c.s) + " n=" + std::to_string(c.n) + " sub=" + c.sub);
    EXPECT_EQ(nthPos(u(c.s), c.n, u(c.sub)), c.pos);
  }
}

TEST(TextHelpers, CountStr) {
  struct Case {
    const char* s;
    const char* sub;
    int start, count, startAfter;
  };
  const Case cases[] = {
      {"aaa", "aa", 1, 1, 1},   // occurrences do not overlap
      {"aaaa", "aa", 0, 2, 1},  // start 0 is written back as 1
      {"a,b,c", ",", 3, 1, 3},
      {"abc", "x", 1, 0, 1},
      {"abc", "", 1, 0, 1},     // a blank substring is never found
      {"", "", 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " / " + c.sub);
    // countStr may write the start back, so it gets a copy that can be checked afterwards.
    int start = c.start;
    EXPECT_EQ(countStr(u(c.s), u(c.sub), start), c.count);
    EXPECT_EQ(start, c.startAfter);
  }
}

TEST(TextHelpers, DelCharDelSpaceZeroSup) {
  EXPECT_EQ(delChar(u("a,b,,c"), u(",")), u("abc"));
  EXPECT_EQ(delChar(u("abab"), u("ab")), u("abab"));  // only single characters
  EXPECT_EQ(delChar(u("漢,字"), u("漢")), u(",字"));

  // Two results in one call: the returned text has lost all its blanks, full-width ones too, while
  // the argument itself is only trimmed of half-width blanks at its ends.
  QString s = u(" a　b c ");
  EXPECT_EQ(delSpace(s), u("abc"));
  EXPECT_EQ(s, u("a　b c"));
  QString fullBlanks = u("　a　");  // full-width blanks are not trimmed back
  EXPECT_EQ(delSpace(fullBlanks), u("a"));
  EXPECT_EQ(fullBlanks, u("　a　"));

  struct Case {
    const char* in;
    const char* out;
  };
  // Leading zeros become blanks, so the length stays the same. The first other digit ends this,
  // which keeps the last zero of 00120; a minus or a letter does not end it. A text of zeros
  // becomes entirely blank.
  const Case cases[] = {
      {"00120", "  120"}, {"0.50", " .50"}, {"-007", "-  7"},
      {"000", "   "},     {"", ""},         {"a0b", "a b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(zeroSup(u(c.in)), u(c.out));
  }
}

TEST(TextHelpers, SwapV) {
  QString a = u("x"), b = u("y");
  swapV(a, b);
  EXPECT_EQ(a, u("y"));
  EXPECT_EQ(b, u("x"));
  // The two variants hold different types, and the type has to move along with the value.
  QVariant va(1), vb(u("t"));
  swapV(va, vb);
  EXPECT_EQ(va.toString(), u("t"));
  EXPECT_EQ(vb.toInt(), 1);
}

// A clock that moves on by a fixed step at every reading.
class WaitSec : public ::testing::Test {
 protected:
  OutsidePort port;
  // The value the next reading will return, already one step past the last one given out.
  double now = 0;
  int readings = 0;
  void start(double at, double step) {
    now = at;
    test::fakeOutside(port).clock = [this, step] {
      ++readings;
      double t = now;
      now += step;
      return t;
    };
  }
};

TEST_F(WaitSec, EndsWhenTheTimeHasPassed) {
  start(86399.0, 0.25);  // where a clock of the day would start again from 0
  waitSec(1.0);
  EXPECT_EQ(readings, 5);  // start, then 0.25, 0.5, 0.75, 1.0
  // Taking off one step gives the last reading, 86400, which is the full second after the start.
  // Steps of 0.25 are exact in binary, so the count of five readings cannot shift by rounding.
  EXPECT_GE(now - 0.25 - 86399.0, 1.0);
}

TEST_F(WaitSec, OfNothingReadsTheClockTwice) {
  struct Case {
    const char* what;
    double seconds;
  };
  const Case cases[] = {{"zero", 0.0},
                        {"negative", -3.0},
                        {"not a number", std::numeric_limits<double>::quiet_NaN()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(10.0, 0.25);
    // All cases share one fixture, so the count has to start again for each.
    readings = 0;
    waitSec(c.seconds);
    // One reading for the start and one for the first check, which must already end the wait. For
    // not a number every ordering comparison is false, so a loop that ran until the time was
    // reached would never stop.
    EXPECT_EQ(readings, 2);
  }
}

TEST(TextHelpers, WaitSecOnTheRealClockWaitsAtLeastTheTime) {
  const auto t0 = std::chrono::steady_clock::now();
  waitSec(0.05);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(took, 0.05);
  // A wide upper bound, so that a busy machine does not fail the test; only the lower bound is
  // strict.
  EXPECT_LT(took, 5.0);
}

TEST(TextHelpers, NumText) {
  // A number that is not negative gets a blank where the minus would stand. The LL suffix picks
  // the integer form, and 2147483648 is one more than a 32-bit int can hold.
  EXPECT_EQ(numText(12LL), u(" 12"));
  EXPECT_EQ(numText(0LL), u(" 0"));
  EXPECT_EQ(numText(-3LL), u("-3"));
  EXPECT_EQ(numText(2147483648LL), u(" 2147483648"));

  struct Case {
    double v;
    const char* text;
  };
  // The zero before the point is dropped. Up to 15 digits are written out; 1e15 would need 16 and
  // changes to the exponent form, as does 0.00001, while 0.0001 is still plain. The exponent has a
  // sign and at least two digits, and negative zero loses its minus.
  const Case cases[] = {
      {1.0, " 1"},
      {0.25, " .25"},
      {-0.25, "-.25"},
      {0.5, " .5"},
      {2.5, " 2.5"},
      {-12.0, "-12"},
      {0.0, " 0"},
      {-0.0, " 0"},
      {0.1 + 0.2, " .3"},  // 15 significant digits, not the exact binary value
      {1.0 / 3.0, " .333333333333333"},
      {0.0001, " .0001"},
      {0.00001, " 1E-05"},
      {123456789012345.0, " 123456789012345"},
      {1e15, " 1E+15"},
      {1.5e20, " 1.5E+20"},
      {-2.5e-7, "-2.5E-07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numText(c.v), u(c.text));
  }
}
