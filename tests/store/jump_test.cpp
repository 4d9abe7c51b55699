// The one reader of the answers to the jump questions.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "store/Jump.h"

namespace vok::test {
namespace {

TEST(Jump, AnswerNamesARecordOrAnItem) {
  struct Case {
    const char* answer;
    int64_t current, expected;
  } cases[] = {
      {"+3", 10, 13},        // relative
      {"-20", 10, -10},      // relative below 1: the caller clamps
      {"９９９", 0, 999},     // full-width digits
      {"＋２", 3, 5},         // a full-width sign is a sign too
      {"  7 ", 1, 7},        // blanks around
      {"2.5", 0, 2},         // halves to the even number
      {"3.5", 0, 4},
      {"+0.5", 4, 4},        // 4.5 goes to 4
      {"", 5, 0},            // a cancelled question
      {"abc", 5, 0},         // no leading number
      {"12abc", 5, 12},
      {"1e300", 0, 1000000000000000},  // held at a number any caller can clamp
      {"-1e300", 0, -1000000000000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readJump(QString::fromUtf8(c.answer), c.current), c.expected) << c.answer;
}

}  // namespace
}  // namespace vok::test
