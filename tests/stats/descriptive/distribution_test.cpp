// The frequency distribution: classes and statistics against numpy
// (expected_distribution.py), the table byte for byte, the bars on the recording
// painter, and the values read from a file.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/PictureCanvas.h"
#include "stats/descriptive/Distribution.h"
#include "store/TextHelpers.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

Distribution classified(std::vector<double> values, int classes) {
  Distribution d;
  d.values = std::move(values);
  d.classCount = classes;
  findMinMax(d);
  classify(d);
  return d;
}

std::vector<int> filledClasses(const Distribution& d) {
  std::vector<int> out;
  for (size_t k = 1; k < d.freq.size(); ++k)
    if (d.freq[k] != 0) out.push_back(static_cast<int>(k));
  return out;
}

TEST(Distribution, ClassesAndStatistics) {
  struct Case {
    const char* name;
    std::vector<double> values;
    int classes;
    std::vector<int> filled;
    float start, width;
    double total, mean, sd, u;
  };
  const Case cases[] = {
      {"1 to 5 in 15 classes", {1, 2, 3, 4, 5}, 15, {1, 4, 8, 12, 15}, 0.866666675f, 0.284444451f, 15, 3,
       1.4142135623730951, 1.5811388300841898},
      {"mixed signs, a repeated value", {2.5, -1, 7, 7, 3.25, 0, 12}, 6, {1, 2, 3, 4, 6}, -2.08333325f, 2.52777767f,
       30.75, 4.3928571428571432, 4.2212412334549665, 4.5594616432414998},
      {"one value", {8}, 15, {}, 8, 0, 8, 8, 0, 0},
  };
  for (const Case& c : cases) {
    Distribution d = classified(c.values, c.classes);
    if (c.values.size() > 1) {
      EXPECT_EQ(filledClasses(d), c.filled) << c.name;
      EXPECT_EQ(d.classStart, c.start) << c.name;
      EXPECT_EQ(d.classWidth, c.width) << c.name;
      EXPECT_EQ(d.freq[0], 0) << c.name;
    }
    EXPECT_EQ(d.n, static_cast<int64_t>(c.values.size())) << c.name;
    EXPECT_DOUBLE_EQ(d.total, c.total) << c.name;
    EXPECT_DOUBLE_EQ(d.mean, c.mean) << c.name;
    EXPECT_NEAR(d.sd, c.sd, 1e-12) << c.name;
    EXPECT_NEAR(d.u, c.u, 1e-12) << c.name;
  }
  // The width as the window shows it: 64/225 in single precision.
  EXPECT_EQ(numText(static_cast<double>(classified({1, 2, 3, 4, 5}, 15).classWidth), 7), QStringLiteral(" .2844445"));
}

TEST(Distribution, ChartRangeOfEqualValues) {
  // All values 4 and a blank first answer: the range 3 to 4, every value in
  // the last class.
  Distribution d;
  d.values = {4, 4, 4};
  findMinMax(d);
  d.min = d.max - 1;
  classify(d);
  EXPECT_EQ(filledClasses(d), std::vector<int>{15});
  EXPECT_EQ(d.freq[15], 3);
  // A user range that leaves values out: they count in N but in no class.
  Distribution e = classified({1, 2, 3, 10}, 3);
  e.min = 0;
  e.max = 4;
  classify(e);
  EXPECT_EQ(e.freq[0], 1);
  EXPECT_EQ(e.n, 4);
  EXPECT_DOUBLE_EQ(e.total, 16);
}

TEST(Distribution, ManyValuesAndClasses) {
  std::vector<double> v;
  for (int i = 0; i < 40000; ++i) v.push_back(i % 1000);
  const Distribution d = classified(v, kMaxClasses);
  int64_t sum = 0;
  for (int64_t f : d.freq) sum += f;
  EXPECT_EQ(sum, 40000);
  EXPECT_EQ(d.freq[0], 0);
  EXPECT_EQ(d.n, 40000);
}

TEST(Distribution, TableByteForByte) {
  Distribution d;
  d.classCount = 2;
  d.classStart = 0.5f;
  d.classWidth = 11.5f;
  d.freq = {0, 3, 12345678};
  const QStringList t = frequencyTable(d);
  const QString rule(46, u'-');
  const QStringList want = {
      QStringLiteral("                階級          \u3000\u3000\u3000\u3000階級値\u3000  人数"),
      rule,
      QStringLiteral("       .50000\u3000～      12.00000     6.25000   3   "),
      QStringLiteral("     12.00000\u3000～      23.50000    17.75000   1234"),  // the count cut to its field
      rule,
  };
  EXPECT_EQ(t.join(u'|').toStdString(), want.join(u'|').toStdString());
  for (int k = 2; k <= 3; ++k) EXPECT_EQ(t[k].size(), 48) << k;
}

TEST(Distribution, BarsAndAxes) {
  RecordingPicture pic(7000, 5000);
  const Distribution d = classified({1, 2, 3, 4, 5}, 15);
  drawDistribution(pic, d);
  const auto bars = pic.callsOf(PictureCall::Kind::FilledBox);
  ASSERT_EQ(bars.size(), 15u);
  int drawn = 0;
  for (const PictureCall& b : bars) {
    EXPECT_EQ(b.color, 7u);
    const double h = std::abs(b.to.y() - b.from.y());
    if (h > 0) {
      ++drawn;
      EXPECT_NEAR(h, 300, 1e-3);  // 20 % at scale 1
    }
  }
  EXPECT_EQ(drawn, 5);
  const QStringList texts = pic.texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("1.008889"))) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("100%")));
  EXPECT_TRUE(texts.contains(QStringLiteral("0%")));
  // No values: axes only.
  RecordingPicture empty(7000, 5000);
  drawDistribution(empty, Distribution{});
  EXPECT_TRUE(empty.callsOf(PictureCall::Kind::FilledBox).empty());
}

TEST(Distribution, ReadsNumbersOnly) {
  // Cells of ASCII and of Shift-JIS: an ideographic blank is trimmed like
  // any blank, a full-width digit is no digit.
  Doc d({3, 6}, {{"1", "5"}, {"2", ""}, {"3", "x"}, {"4", " 2.5"}, {"5", "-1"}, {"6", "&H10"},
                 {"7", sj("　7")}, {"8", sj("５")}, {"9", "0"}, {"10", sj("数")}});
  EXPECT_EQ(readValues(d.p, 1, 1, 10), (std::vector<double>{5, 2.5, -1, 16, 7, 0}));
  EXPECT_EQ(readValues(d.p, 1, 2, 3), std::vector<double>{});
}

}  // namespace
}  // namespace vok::test
