// Readings of single characters.
#include <gtest/gtest.h>

#include "speech/Readings.h"

namespace vok {
namespace {

// Gives charYomi() one character per row and compares the reading. Letters, half-width katakana
// and many signs are described in words, while "5", "あ", "漢" and "＄" come back unchanged. Some
// rows sit at the edges of ranges: "ン" is announced as katakana but the "ヴ" after it is not, and
// "ｯ" is read as a small ﾂ. Empty input gives empty output.
TEST(CharYomi, ReadingsByRowAndRange) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"A", "ｵｵﾓｼﾞｴｰ"},        {"Z", "ｵｵﾓｼﾞｾﾞｯﾄ"},        {"a", "ｺﾓｼﾞｴｰ"},
      {"w", "ｺﾓｼﾞﾀﾞﾌﾞﾘｭｰ"},    {"Ａ", "ｾﾞﾝｶｸｵｵﾓｼﾞｴｰ"},   {"ｚ", "ｾﾞﾝｶｸｺﾓｼﾞｾﾞｯﾄ"},
      {"５", "ｾﾞﾝｶｸ ５"},      {"5", "5"},               {"あ", "あ"},
      {"漢", "漢"},            {"ｶ", "ﾊﾝｶｸｶﾀｶﾅｶ"},       {"ｦ", "ﾊﾝｶｸｶﾀｶﾅｦ"},
      {"ﾝ", "ﾊﾝｶｸｶﾀｶﾅﾝ"},      {"ｯ", "ﾊﾝｶｸｶﾀｶﾅﾁｲｻｲ ﾂ"},  {"ｰ", "ﾊﾝｶｸﾁｮｳｵﾝｷｺﾞｳ"},
      {"カ", "ｶﾀｶﾅ カ"},       {"ン", "ｶﾀｶﾅ ン"},        {"ヮ", "ｶﾀｶﾅ ヮ"},
      {"ッ", "ｶﾀｶﾅﾁｲｻｲ ﾂ"},    {"ァ", "ｶﾀｶﾅﾁｲｻｲ ｱ"},     {"ヴ", "ヴ"},
      {"ヶ", "ヶ"},            {"!", "ﾊﾝｶｸ 感嘆符 "},    {" ", "ﾊﾝｶｸ ｽﾍﾟｰｽ"},
      {"\\", "ﾊﾝｶｸ ｴﾝ"},       {"~", "ﾊﾝｶｸ ﾅｶﾃﾝ"},       {"＃", "ｲｹﾞﾀ"},
      {"～", "ﾅﾐｾﾝのｶﾗ"},      {"〜", "〜"},             {"＄", "＄"},
      {"\u3000", "ｾﾞﾝｶｸｽﾍﾟｰｽ"}, {"。", "ﾏﾙ"},            {"￥", "ｴﾝ"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(charYomi(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
}  // namespace vok
