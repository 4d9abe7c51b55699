// The check of a condition formula and the test of one condition.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "editing/Condition.h"
#include "platform/Beep.h"

using namespace vok;

namespace {

// Counts beeps through a handler that holds this, so a counter must stay where it was built; the
// handler of a copy would go on counting in the first object.
struct BeepCounter {
  OutsidePort port;
  int beeps = 0;
  BeepCounter() { test::fakeOutside(port).onBeep = [this] { ++beeps; }; }
};

}  // namespace

TEST(Condition, CheckFormula) {
  const char* badChar = "許されない文字[%1]が使われています";
  const QString noNumber = u("@後の項目番号がありません");
  const QString badNumber = u("@後の項目番号が不正です");
  const QString unclosed = u("括弧の数、向きが合いません");
  const QString unopened = u("括弧の数又は向きが合いません");
  struct Case {
    const char* formula;
    int itemCount;
    QString message;
  };
  // The item count is itself a valid number: "@12" passes with 12 items, while "@6" with 5 and
  // "@0" do not. A bare "@" at the end lacks its number, but "@+2" has a wrong one, and twenty
  // digits must be refused rather than wrap round. ")(" has as many opening as closing
  // parentheses, so counting alone would pass it; the order counts too.
  const Case cases[] = {
      {"@3*2", 5, ""},
      {"@6*2", 5, badNumber},
      {"@0", 5, badNumber},
      {"2*@", 5, noNumber},
      {"@+2", 5, badNumber},
      {"@12", 12, ""},
      {"@99999999999999999999", 12, badNumber},
      {"(1+2)*(3+4)", 5, ""},
      {"((1))", 5, ""},
      {"5|3-.5\\2^2", 5, ""},
      {"(1+2", 5, unclosed},
      {")(", 5, unclosed},
      {"1+2)", 5, unopened},
      {"1,5", 5, u(badChar).arg(u",")},
      {"#3", 5, u(badChar).arg(u"#")},
      {"1_3", 5, u(badChar).arg(u"_")},
      {"1 +2", 5, u(badChar).arg(u" ")},
      {"＠1", 5, u(badChar).arg(u"＠")},
      // The first complaint counts: characters, then item numbers, then
      // parentheses.
      {"(@9,", 5, u(badChar).arg(u",")},
      {"(@9", 5, badNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(checkFormula(u(c.formula), c.itemCount), c.message);
  }
}

TEST(Condition, ParseCond) {
  struct Case {
    const char* item;
    const char* op;
    const char* value;
    int mode;
    int result;
  };
  // The result is 1 for true, 0 for false and -1 for an operator the mode does not know. Mode 0
  // reads numbers up to the first character that does not belong, so "12,500" equals 12 and "abc"
  // equals 0; "[" and "|" are unknown there. In mode 1 " 12 " is not greater than "9", because "1"
  // sorts before "9". "[" asks whether the item contains the value, "]" whether it does not, and
  // "|" matches a pattern.
  const Case cases[] = {
      // Numbers: the leading numbers of the texts.
      {" 12 ", ">", "9", 0, 1},
      {" 12 ", "<", "9", 0, 0},
      {"12", ">=", "12", 0, 1},
      {"12", "=>", "13", 0, 0},
      {"12", "<=", "12", 0, 1},
      {"12", "=<", "11", 0, 0},
      {"12,500", "=", "12", 0, 1},
      {"abc", "=", "0", 0, 1},
      {"5", " > ", "4", 0, 1},
      {"5", "[", "4", 0, -1},
      {"5", "|", "4", 0, -1},
      // Texts: trimmed, compared by character codes.
      {" 12 ", ">", "9", 1, 0},
      {"10", "<", "9", 1, 1},
      {"ABC", "<", "abc", 1, 1},
      {" abc", "=", "abc  ", 1, 1},
      {"b", ">=", "a", 1, 1},
      {"Tokyo-to", "[", "kyo", 1, 1},
      {"Tokyo-to", "]", "kyo", 1, 0},
      {"Tokyo-to", "[", "KYO", 1, 0},
      {"Tokyo-to", "|", "T*o", 1, 1},
      {"Tokyo-to", "|", "t*", 1, 0},
      {"Tokyo-to", "|", "T[ok", 1, 0},  // a malformed pattern matches nothing
      {"Tokyo-to", "~", "x", 1, -1},
      {"Tokyo-to", "", "x", 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + c.op + c.value + " mode " + std::to_string(c.mode));
    // A new counter for each case, so that a beep of an earlier one is not counted again.
    BeepCounter b;
    // The texts need variables of their own, because parseCond may change what it is given.
    QString item = u(c.item), op = u(c.op), value = u(c.value);
    EXPECT_EQ(parseCond(item, op, value, c.mode), c.result);
    EXPECT_EQ(b.beeps, c.result < 0 ? 1 : 0);
  }
}

// The operator is trimmed in place even in mode 0, but the item and the value keep their blanks
// there; mode 1 trims those two in the caller's variables as well. A caller that needs the blanks
// later must pass copies.
TEST(Condition, ParseCondTrimsTheCallersTexts) {
  QString item = u(" 12 "), op = u(" >= "), value = u(" 9 ");
  parseCond(item, op, value, 0);
  EXPECT_EQ(item, " 12 ");
  EXPECT_EQ(op, ">=");
  EXPECT_EQ(value, " 9 ");
  parseCond(item, op, value, 1);
  EXPECT_EQ(item, "12");
  EXPECT_EQ(value, "9");
}

TEST(Condition, MatchPattern) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  };
  // "#" takes a half-width digit and not the full-width one. Inside brackets "*", "?" and "#"
  // stand for themselves, as does "-" at either edge, and "[]" takes no character, so "a[]b"
  // matches "ab". The long row of a's has no match, and a matcher that tried each way of sharing
  // them among the stars would hardly finish.
  const Case cases[] = {
      {"Tokyo-to", "T*o", true},
      {"Tokyo-to", "t*", false},
      {"Tokyo-to", "*-*", true},
      {"Tokyo-to", "T*k", false},  // the whole text must match
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"a1c", "a#c", true},
      {"abc", "a#c", false},
      {"a１c", "a#c", false},
      {"b", "[a-c]", true},
      {"d", "[a-c]", false},
      {"x", "[!x]", false},
      {"y", "[!x]", true},
      {"-", "[a-]", true},
      {"-", "[-a]", true},
      {"*", "[*]", true},
      {"a", "[*]", false},
      {"?", "[?#]", true},
      {"ab", "a[]b", true},
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"]", "]", true},
      {"日本語", "日*", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*c", false},
      // Malformed patterns match nothing, not even their own text.
      {"[abc", "[abc", false},
      {"a", "[a", false},
      {"[", "[", false},
      {"!", "[!", false},
      {"b", "[c-a]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " like " + c.pattern);
    EXPECT_EQ(matchPattern(u(c.text), u(c.pattern)), c.match);
  }
}
