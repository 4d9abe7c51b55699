// The reading of an item as a series: which cells are samples, the span
// from the marked range, the warnings, a stopped and a cut reading, a file
// without records, and the record under the cursor read as it was edited.
#include <gtest/gtest.h>

#include "store/restructure_fixture.h"
#include "waveform/SeriesData.h"

namespace vok::test {
namespace {

TEST(SeriesIntake, WhichCellsAreSamples) {
  struct Case {
    const char* cell;
    std::optional<double> value;
  } cases[] = {
      {"  0.5  ", 0.5}, {"0", 0.0}, {"0.0", 0.0}, {".0", 0.0}, {" 12 ", 12.0}, {"-3.5", -3.5},
      {"12abc", 12.0},  {"", std::nullopt}, {"   ", std::nullopt}, {"abc", std::nullopt},
      {"-0", 0.0},      {"+0", 0.0},    {"-0.0", 0.0},        {"-.0", 0.0},         {"-", std::nullopt},
      {"-x", std::nullopt}, {"1e999", std::nullopt}, {"1e308", std::nullopt}, {"-1e200", std::nullopt},
      {"1e150", 1e150},  {"12345678901234567890", 12345678901234567890.0},
      // As every analysis reads a cell: a zero that goes on as a text is a
      // text, a point alone is 0.
      {"0abc", std::nullopt}, {"0.0.1", std::nullopt}, {".", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(sampleValue(QString::fromUtf8(c.cell)), c.value) << c.cell;
  EXPECT_TRUE(isMissing(missingValue));
  EXPECT_FALSE(isMissing(std::nextafter(missingValue, 0.0)));
}

// Item 1 holds the cells given; item 0 the record number.
struct SeriesDoc : Doc {
  explicit SeriesDoc(const std::vector<std::string>& cells) : Doc({6, 8}, rows(cells)) {}
  static std::vector<std::vector<std::string>> rows(const std::vector<std::string>& cells) {
    std::vector<std::vector<std::string>> r;
    for (size_t i = 0; i < cells.size(); ++i) r.push_back({std::to_string(i + 1), cells[i]});
    return r;
  }
  IntakeEnd read(SeriesState& s, int64_t cutLimit = kSeriesLimit) {
    SeriesIntake in;
    in.item = 1;
    in.cutLimit = cutLimit;
    in.pumpEveryMs = 0;
    return readSeries(p, s, in);
  }
};

std::vector<std::string> numbered(int n) {
  std::vector<std::string> cells;
  for (int i = 1; i <= n; ++i) cells.push_back(std::to_string(i * 10));
  return cells;
}

TEST(SeriesIntake, ReadsAllRecordsWithMissingCellsMarked) {
  SeriesDoc d({"1.5", "", "x", "-2"});
  SeriesState s;
  ASSERT_EQ(d.read(s), IntakeEnd::Read);
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ(s.viewFirst, 1);
  EXPECT_EQ(s.viewLast, 4);
  EXPECT_EQ(s.sample(1), 1.5);
  EXPECT_FALSE(s.present(2));
  EXPECT_FALSE(s.present(3));
  EXPECT_EQ(s.sample(4), -2.0);
  EXPECT_TRUE(d.messages.empty());
  EXPECT_EQ(d.progress->shown, std::vector<QString>{QStringLiteral("ﾌｧｲﾙﾃﾞｰﾀｸﾞﾗﾌ変数にﾛｰﾄﾞ中")});
  EXPECT_EQ(d.percents, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(d.progress->closed, 1);
}

// A zero written with a sign is the sample 0, as in every analysis.
TEST(SeriesIntake, ASignedZeroIsTheSampleZero) {
  SeriesDoc d({"-0", "+0", "-0.0", "0", "x"});
  SeriesState s;
  ASSERT_EQ(d.read(s), IntakeEnd::Read);
  for (int64_t i = 1; i <= 4; ++i) {
    ASSERT_TRUE(s.present(i)) << i;
    EXPECT_EQ(s.sample(i), 0.0) << i;
    EXPECT_FALSE(std::signbit(s.sample(i))) << i;
  }
  EXPECT_FALSE(s.present(5));
}

TEST(SeriesIntake, ABackwardRangeIsReadForwardAndLeftSo) {
  SeriesDoc d(numbered(8));
  d.p.store.rangeMode = 2;
  d.p.store.rangeFirstREC = 5;
  d.p.store.rangeLastREC = 3;
  SeriesState s;
  ASSERT_EQ(d.read(s), IntakeEnd::Read);
  EXPECT_EQ(d.p.store.rangeFirstREC, 3);
  EXPECT_EQ(d.p.store.rangeLastREC, 5);
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(s.rowBase, 2);
  EXPECT_EQ(s.sample(1), 30.0);
  EXPECT_EQ(s.sample(3), 50.0);
}

TEST(SeriesIntake, AStoppedReadingKeepsOnlyWhatWasRead) {
  SeriesDoc d(numbered(100));
  d.stopAt = 40;
  SeriesState s;
  EXPECT_EQ(d.read(s), IntakeEnd::Stopped);
  EXPECT_EQ(s.count, 39);
  EXPECT_EQ(s.viewLast, 39);
  EXPECT_EQ(s.sample(39), 390.0);
  EXPECT_EQ(s.sample(40), 0.0);
  EXPECT_EQ(d.progress->closed, 1);

  // Stopped before the first sample: there is no series.
  d.stopAt = 1;
  EXPECT_EQ(d.read(s), IntakeEnd::NoRecords);
}

TEST(SeriesIntake, WarningsForOneSampleAndForACut) {
  {
    SeriesDoc d(numbered(12));
    SeriesState s;
    ASSERT_EQ(d.read(s, 10), IntakeEnd::Read);
    EXPECT_EQ(s.count, 10);
    EXPECT_EQ(s.viewLast, 10);
    EXPECT_EQ(s.sample(10), 100.0);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0], std::make_pair(QStringLiteral("データ数が多い(10以上)ので最後のデータをカットします"),
                                            QStringLiteral("注意")));
  }
  {
    SeriesDoc d(numbered(1));
    SeriesState s;
    ASSERT_EQ(d.read(s), IntakeEnd::Read);
    EXPECT_EQ(s.count, 1);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0],
              std::make_pair(QStringLiteral("データ数が1個で作業できません"), QStringLiteral("作業不能")));
  }
}

TEST(SeriesIntake, AFileWithoutRecordsOpensNoSeries) {
  SeriesDoc d({});
  SeriesState s;
  EXPECT_EQ(d.read(s), IntakeEnd::NoRecords);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].second, QStringLiteral("作業不能"));
  EXPECT_TRUE(d.progress->shown.empty());
}

TEST(SeriesIntake, TheEditedRecordUnderTheCursorIsRead) {
  SeriesDoc d(numbered(3));
  d.p.store.curREC = 2;
  storeItemBytes(d.p, d.p.store.curRow(), 1, "77");
  SeriesState s;
  ASSERT_EQ(d.read(s), IntakeEnd::Read);
  EXPECT_EQ(s.sample(2), 77.0);
}

TEST(SeriesIntake, TheViewOfANewWindowAndTheFit) {
  SeriesDoc d({"10", "", "30", "20"});
  SeriesState s;
  ASSERT_EQ(d.read(s), IntakeEnd::Read);
  initialView(s, 1000, 400);
  EXPECT_EQ(s.twipsPerSample, 200.0);
  EXPECT_EQ(s.vScale, 1.0);
  EXPECT_EQ(s.polarity, -1);
  // The middle of 10..30 on the centre line.
  EXPECT_EQ(s.zeroLineY - 20 * s.vScale, 200.0);

  s.polarity = 1;
  fitToHeight(s, 400);
  EXPECT_EQ(s.polarity, -1);
  EXPECT_EQ(s.vScale, 20.0);
  EXPECT_EQ(s.zeroLineY, 600.0);  // 30 at the top edge, 10 at the bottom

  // All shown samples equal: the zero line to the top, the scale kept.
  s.viewFirst = s.viewLast = 1;
  fitToHeight(s, 400);
  EXPECT_EQ(s.zeroLineY, 0.0);
  EXPECT_EQ(s.vScale, 20.0);
}

}  // namespace
}  // namespace vok::test
