/*
 * Checks Shift-JIS conversion both ways and the cutting of bytes at character boundaries.
 */
#include <gtest/gtest.h>

#include "platform/Codec.h"
#include "TestSupport.h"

using namespace vok;

TEST(Codec, RoundTripsJapaneseAndCountsBytes) {
  QString t = QString::fromUtf8("あいうｱｲｳabc");
  Bytes b = textToSjis(t);
  // Full-width kana take two bytes, half-width kana and letters one: 6 + 3 + 3.
  EXPECT_EQ(b.size(), 12u);
  EXPECT_EQ(sjisToText(b), t);
  EXPECT_EQ(sjisLen(QString::fromUtf8("漢字a")), 5);
}

TEST(Codec, BadBytesDecodeToReplacementWithoutLoss) {
  Bytes bad = "a\x82";  // a cut-off double-byte character
  QString t = sjisToText(bad);
  EXPECT_EQ(t.size(), 2);
  EXPECT_EQ(t[1], QChar(0xFFFD));
}

TEST(Codec, FitLenNeverSplitsADoubleByteCharacter) {
  Bytes b = test::sj("aあい");
  // あ fills bytes 1 and 2, so a limit of 2 falls back to 1.
  EXPECT_EQ(sjisFitLen(b, 2), 1);
  EXPECT_EQ(sjisFitLen(b, 3), 3);
  EXPECT_EQ(sjisFitLen(b, 100), 5);
}
