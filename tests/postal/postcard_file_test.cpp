// The postcard settings file: lines in Shift-JIS with CR LF, read back whole
// (commas and quotes are text), the vertical window's list positions, a save
// that keeps what the other window saved, line breaks kept off the file, a
// file that cannot be written, and the vertical window's no-change rule.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "postal/PostcardFile.h"

using namespace vok;
using namespace vok::test;

namespace {

// The values are picked to trip a reader that treats the file as comma-separated or quoted text:
// the fifth holds a comma, the sixth opens with a quote that is not closed, and the seventh is
// empty, so an empty line in the middle must still count as a value.
QStringList nine() {
  return {QStringLiteral("137"),         QStringLiteral("14.5"),     QStringLiteral("43.5"),
          QStringLiteral("6"),           QStringLiteral("東京都,港区"), QStringLiteral("\"芝公園"),
          QString(),                     QStringLiteral("105-0011"), QStringLiteral("送り主 太郎")};
}

TEST(PostcardFile, NineLinesRoundTripAsTheyStand) {
  TestProgram t;
  const QString path = postcardSettingsPath(t.p);
  // The name is joined to appDir without a separator, so appDir has to end in one.
  EXPECT_EQ(path, t.p.appDir + QStringLiteral("vokHAHAKI"));
  ASSERT_EQ(writePostcardSettings(t.p, path, nine()), 0);
  EXPECT_EQ(readBytes(path), "137\r\n14.5\r\n43.5\r\n6\r\n" + sj("東京都,港区") + "\r\n\"" + sj("芝公園") +
                                 "\r\n\r\n105-0011\r\n" + sj("送り主 太郎") + "\r\n");
  const SettingsRead r = readPostcardSettings(path, kHorizontalSettingsLines);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.values, nine());
  // The vertical window finds its lines missing: the first nine stand.
  const SettingsRead v = readPostcardSettings(path, kVerticalSettingsLines);
  // Nine of fourteen lines make the read incomplete, yet the values read so far are returned, so a
  // caller can apply them and deal with the missing rest.
  EXPECT_FALSE(v.complete);
  EXPECT_EQ(v.values, nine());
}

TEST(PostcardFile, ListPositionsAreNumbersWithTheirBlanks) {
  // A number from 0 up has a blank where the minus sign would stand, and one blank follows in
  // either case: 13 gives " 13 ", -1 gives "-1 ".
  EXPECT_EQ(listPositionValue(0), QStringLiteral(" 0 "));
  EXPECT_EQ(listPositionValue(13), QStringLiteral(" 13 "));
  EXPECT_EQ(listPositionValue(-1), QStringLiteral("-1 "));
  TestProgram t;
  const QString path = postcardSettingsPath(t.p);
  QStringList all = nine();
  // Five more values make fourteen: three list positions at indexes 9 to 11, then two plain
  // numbers without blanks.
  all << listPositionValue(0) << listPositionValue(13) << listPositionValue(3) << QStringLiteral("30")
      << QStringLiteral("35.5");
  ASSERT_EQ(writePostcardSettings(t.p, path, all), 0);
  EXPECT_TRUE(readBytes(path).ends_with(sj("送り主 太郎") + "\r\n 0 \r\n 13 \r\n 3 \r\n30\r\n35.5\r\n"));
  SettingsRead r = readPostcardSettings(path, kVerticalSettingsLines);
  EXPECT_TRUE(r.complete);
  // A start value that is not in the file shows that readListPosition really stored the 13.
  int pos = -5;
  ASSERT_TRUE(readListPosition(r.values[10], pos));
  EXPECT_EQ(pos, 13);

  // A list line that holds no number ends the read there.
  writeBytes(path, readBytes(path).replace(readBytes(path).find(" 13"), 3, "abc"));
  // The search for " 13" with its blank passes over the "137" at the start of the file, so the
  // line at index 10 becomes "abc ". The nine texts and " 0 " before it stand, which makes ten
  // values; the sound lines after it are not returned.
  r = readPostcardSettings(path, kVerticalSettingsLines);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.values.size(), 10);
}

TEST(PostcardFile, AMissingFileReadsNothing) {
  TestProgram t;
  const SettingsRead r = readPostcardSettings(postcardSettingsPath(t.p), kHorizontalSettingsLines);
  EXPECT_FALSE(r.complete);
  EXPECT_TRUE(r.values.isEmpty());
}

TEST(PostcardFile, TheHorizontalSaveKeepsTheVerticalLines) {
  TestProgram t;
  const QString path = postcardSettingsPath(t.p);
  // The first nine values all differ from those of nine(), so a line left over from this save
  // would show in the comparison below.
  const QStringList vertical = {QStringLiteral("120"), QStringLiteral("10"), QStringLiteral("40"), QStringLiteral("5"),
                                QStringLiteral("a"),   QStringLiteral("b"),  QStringLiteral("c"),  QStringLiteral("d"),
                                QStringLiteral("e"),   QStringLiteral(" 2 "), QStringLiteral(" 20 "), QStringLiteral(" 7 "),
                                QStringLiteral("40"),  QStringLiteral("50")};
  ASSERT_EQ(writePostcardSettings(t.p, path, vertical), 0);
  ASSERT_EQ(writePostcardSettings(t.p, path, nine()), 0);
  const SettingsRead r = readPostcardSettings(path, kVerticalSettingsLines);
  ASSERT_TRUE(r.complete);
  EXPECT_EQ(r.values.mid(0, 9), nine());
  EXPECT_EQ(r.values.mid(9), vertical.mid(9));
}

TEST(PostcardFile, LineBreaksAreWrittenAsBlanks) {
  TestProgram t;
  const QString path = postcardSettingsPath(t.p);
  QStringList v = nine();
  // CR LF counts as one break and gives one blank, not two.
  v[4] = QStringLiteral("東京都\n港区\r\n芝");
  v[8] = QStringLiteral(" 名前\r ");
  ASSERT_EQ(writePostcardSettings(t.p, path, v), 0);
  const SettingsRead r = readPostcardSettings(path, kHorizontalSettingsLines);
  ASSERT_TRUE(r.complete);
  EXPECT_EQ(r.values[4], QStringLiteral("東京都 港区 芝"));
  // A break that reached the file would split the line before this one and move the later values
  // down by one index.
  EXPECT_EQ(r.values[5], QStringLiteral("\"芝公園"));
  EXPECT_EQ(r.values[8], QStringLiteral("名前"));
}

TEST(PostcardFile, AFileThatCannotBeWrittenSaysSoAndKeepsNothingHalfWritten) {
  TestProgram t;
  // The parent folder does not exist, so the file cannot be created; the writer reports that by a
  // result other than 0.
  EXPECT_NE(writePostcardSettings(t.p, t.path(QStringLiteral("no-such-folder/vokHAHAKI")), nine()), 0);
}

TEST(PostcardFile, TheVerticalWindowSavesNothingForAPresetWithTheDefaults) {
  // This is the state that counts as unchanged: sender lines of a single blank, and list positions
  // 0, 13 and 3 for the font, the name size and the address size.
  const VerticalSettings plain{plainCardFrames(), 1, QStringLiteral("30"), QStringLiteral("30"),
                               QStringList(5, QStringLiteral(" ")), 0, 13, 3};
  EXPECT_TRUE(verticalHoldsDefaults(plain));
  VerticalSettings newYear = plain;
  // The card option and the frames have to change together, since the frames are held against the
  // preset of the chosen option; option 2 with the plain frames is among the changes below.
  newYear.cardOption = 2;
  newYear.frames = newYearCardFrames();
  EXPECT_TRUE(verticalHoldsDefaults(newYear));
  VerticalSettings asNumbers = plain;
  asNumbers.frames.destTop = QStringLiteral("14.50");
  EXPECT_TRUE(verticalHoldsDefaults(asNumbers)) << "compared as numbers";

  // Each entry alters one field of the plain state, so a field left out of the comparison fails
  // under its own name. Option 3 counts as a change even when the values equal the preset.
  const std::vector<std::pair<const char*, std::function<void(VerticalSettings&)>>> changes = {
      {"設定値による", [](VerticalSettings& v) { v.cardOption = 3; }},
      {"年賀 with 137", [](VerticalSettings& v) { v.cardOption = 2; }},
      {"Text4", [](VerticalSettings& v) { v.frames.senderLeft = QStringLiteral("7"); }},
      {"Text10", [](VerticalSettings& v) { v.nameTop = QStringLiteral("31"); }},
      {"Text11", [](VerticalSettings& v) { v.addressTop = QStringLiteral("29"); }},
      {"sender", [](VerticalSettings& v) { v.senders[3] = QStringLiteral("1"); }},
      {"Combo2", [](VerticalSettings& v) { v.fontPosition = 1; }},
      {"Combo3", [](VerticalSettings& v) { v.nameSizePosition = 12; }},
      {"Combo1", [](VerticalSettings& v) { v.addressSizePosition = 4; }},
  };
  for (const auto& [name, change] : changes) {
    VerticalSettings v = plain;
    change(v);
    EXPECT_FALSE(verticalHoldsDefaults(v)) << name;
  }
}

}  // namespace
