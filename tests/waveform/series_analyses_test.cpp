// The series analyses on a span of samples: the completion of missing
// samples and the estimate at a typed sample number, the moving average,
// the boundary smoothing and the least squares with their derivatives.
// Expected values beside them in series_analyses_expected.py.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "platform/Beep.h"
#include "waveform/SeriesLagrange.h"
#include "waveform/SeriesSmoothing.h"

namespace vok::test {
namespace {

// Runs the analyses on a SeriesState built in memory, with dialogs whose answers are queued
// beforehand. A test builds the state with series(), queues its answers, calls one analysis, then
// reads the outcome from waveSpec, resultKind, resultSuffix, the messages and the beep count.
// Refusal tests first plant an earlier result in the state, so that a partial overwrite shows. M
// serves both as a missing sample in the input and as "no value here" in the moving average's
// expected output.
constexpr double M = missingValue;

// A series of the values given (M for a missing sample), all of it shown.
SeriesState series(const std::vector<double>& values) {
  SeriesState s;
  s.count = static_cast<int64_t>(values.size());
  // Index 0 is a filler, so that sample i sits at index i; waveData and waveSpec below are one
  // longer than the values for the same reason.
  s.seriesData.assign(1, 0.0);
  s.seriesData.insert(s.seriesData.end(), values.begin(), values.end());
  s.viewFirst = 1;
  s.viewLast = s.count;
  s.waveData.assign(values.size() + 1, 0.0);
  s.waveSpec.assign(values.size() + 1, 0.0);
  return s;
}

// Copies shown() values from index 1 on, so the copy counts from 0: position 1 of the span is
// element 0 here.
std::vector<double> spec(const SeriesState& s) {
  return std::vector<double>(s.waveSpec.begin() + 1, s.waveSpec.begin() + 1 + s.shown());
}

struct Analyses : ::testing::Test {
  TestProgram t;
  // p and dialogs refer into t, so t has to stay declared before them: members are built in the
  // order of declaration.
  Program& p = t.p;
  ScriptedDialogs& dialogs = *t.dialogs;
  int beeps = 0;
  void SetUp() override { fakeOutside(p).onBeep = [this] { ++beeps; }; }
  // The callback holds this fixture's address, so it is taken out before the fixture goes.
  void TearDown() override { fakeOutside(p).onBeep = nullptr; }
  void answer(std::initializer_list<const char*> texts) {
    for (const char* a : texts) dialogs.tinAnswers.push_back(QString::fromUtf8(a));
  }
  // A message is a pair of text and title, and this gives the text. With no message it gives an
  // empty string, which cases expecting silence compare with.
  QString lastMessage() const { return t.messages.empty() ? QString() : t.messages.back().first; }
};

TEST_F(Analyses, CompletionFillsOnlyTheMissingSamples) {
  struct Case {
    std::vector<double> values;
    std::vector<double> done;
  } cases[] = {
      {{1, 2, M, 4}, {1, 2, 3, 4}},
      {{1, 4, M, 16}, {1, 4, 9, 16}},
      // Two gaps of a parabola, one at the end (extrapolated).
      {{0, M, 4, 9, M}, {0, 1, 4, 9, 16}},
  };
  for (const Case& c : cases) {
    SeriesState s = series(c.values);
    // The gap takes the value of the polynomial through all known samples. For 1, 4, M, 16 at
    // sample 3 the three terms are -1/3, 4 and 16/3, together 9.
    ASSERT_EQ(completeMissing(p, s), CompletionEnd::Done);
    const std::vector<double> got = spec(s);
    ASSERT_EQ(got.size(), c.done.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.done[k], 1e-12) << k;
    EXPECT_EQ(s.resultKind, 1);
    // The span as it was, missing samples marked, beside the result.
    EXPECT_TRUE(isMissing(s.waveData[std::find_if(c.values.begin(), c.values.end(), isMissing) - c.values.begin() + 1]));
  }
}

TEST_F(Analyses, CompletionRefusalsKeepTheLastResult) {
  // The limit is on the span's samples, known or not: a few known ones
  // keep the completion at the limit short.
  std::vector<double> big(10002, M);
  // Known samples stand at indices 1, 1001, ..., 10001, eleven in all. The table below copies the
  // vector, so shortening it later leaves the refused case at 10002 samples.
  for (size_t i = 1; i < big.size(); i += 1000) big[i] = 1.0;
  struct Case {
    const char* name;
    std::vector<double> values;
    const char* message;
  } cases[] = {
      {"two known", {1, M, 3}, "既知データが少ないです"},
      {"none missing", {1, 2, 3, 4}, "欠損データがありません"},
      {"10002 samples", big, "データ数は10000個以下にしてください"},
  };
  for (const Case& c : cases) {
    SeriesState s = series(c.values);
    // An earlier result of another kind, with a recognisable value, must come through the refusal
    // untouched.
    s.resultKind = 2;
    s.waveSpec[1] = 7;
    EXPECT_EQ(completeMissing(p, s), CompletionEnd::Refused) << c.name;
    EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message)) << c.name;
    EXPECT_EQ(s.resultKind, 2) << c.name;
    EXPECT_EQ(s.waveSpec[1], 7) << c.name;
  }
  // 10001 samples are completed.
  big.pop_back();
  SeriesState s = series(big);
  ASSERT_EQ(completeMissing(p, s), CompletionEnd::Done);
  // Sample 5001 is index 5000 of the vector and so one of the missing ones: the check falls on a
  // computed value, not a copied one.
  EXPECT_TRUE(std::isfinite(s.waveSpec[5001]));
}

TEST_F(Analyses, FortyNodesAgreeWithExactFractions) {
  std::vector<double> v;
  // Scatters whole numbers over -50..50, for example k = 1 gives 41 - 50 = -9. Sample 20 is left
  // out, which leaves 40 nodes.
  for (int k = 1; k <= 41; ++k) v.push_back(k == 20 ? M : (k * 7919) % 101 - 50);
  SeriesState s = series(v);
  ASSERT_EQ(completeMissing(p, s), CompletionEnd::Done);
  EXPECT_NEAR(s.waveSpec[20], -38.000070309420067, 1e-9);
  answer({"20.5"});
  estimateAt(p, s);
  // The estimate is left at index 0 of waveSpec, the place no position of the span uses.
  EXPECT_NEAR(s.waveSpec[0], -40.950340736752786, 1e-9);
}

TEST_F(Analyses, ACompletionBeyondTheDoubleRangeIsToldAndNotKept) {
  // Nodes far apart in value: the polynomial leaves the range between them.
  SeriesState s = series({0, 1e308, -1e308, 1e308, -1e308, M});
  s.resultKind = 3;
  // Continued to sample 6, the five nodes carry the weights 1, -5, 10, -10, 5. The signs alternate
  // with the values, so the terms add up to -3e309, beyond the largest double of about 1.8e308.
  EXPECT_EQ(completeMissing(p, s), CompletionEnd::Overflow);
  ASSERT_FALSE(t.messages.empty());
  EXPECT_EQ(t.messages.back().second, QStringLiteral("オーバーフロウ"));
  EXPECT_EQ(s.resultKind, 3);
}

TEST_F(Analyses, TheEstimateTakesASampleNumberOfTheShownSpan) {
  SeriesState s = series({1, 4, M, 16});
  answer({"0", "5", "2.5"});  // outside 1..4 twice, then inside
  estimateAt(p, s);
  EXPECT_EQ(lastMessage(), QStringLiteral("X= 2.5の推定値は 6.25"));
  // Both numbers outside the span lead to the question being put again, so three answers mean
  // three questions, each with the same default.
  EXPECT_EQ(dialogs.tinAsked.size(), 3u);
  for (const QString& d : dialogs.tinDefaults) EXPECT_EQ(d, QStringLiteral("1.5"));
  // An estimate is only told in a message; it does not count as a result to be drawn.
  EXPECT_EQ(s.resultKind, 0);

  // After narrowing to samples 11..14 the nodes are those samples: sample
  // 12.5 is the middle of the second gap, not position 12.5.
  SeriesState n = series({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, M, 16, 0});
  // The zeros outside 11..14 would bend the polynomial if they were taken as nodes; only 1, 4 and
  // 16 at 11, 12 and 14 give 6.25.
  n.viewFirst = 11;
  n.viewLast = 14;
  answer({"12.5"});
  estimateAt(p, n);
  EXPECT_EQ(lastMessage(), QStringLiteral("X= 12.5の推定値は 6.25"));

  // A cancel ends silently; a span with nothing missing refuses first.
  t.messages.clear();
  answer({""});
  estimateAt(p, s);
  EXPECT_TRUE(t.messages.empty());
  SeriesState full = series({1, 2, 3});
  // No answer is queued here, since the refusal comes before the question.
  estimateAt(p, full);
  EXPECT_EQ(lastMessage(), QStringLiteral("欠損データがありません"));
}

TEST_F(Analyses, MovingAverage) {
  struct Case {
    const char* name;
    std::vector<double> values;
    const char* w;
    std::vector<double> expected;  // M where no value
  } cases[] = {
      {"w 3", {1, 2, 3, 4, 5}, "3", {M, 2, 3, 4, M}},
      {"w 4", {1, 2, 3, 4, 5, 6}, "4", {M, M, 2.5, 3.5, 4.5, M}},
      // 2.5 rounds to 2: windows i-1..i, each sum over 2.5.
      {"w 2.5", {1, 2, 3, 4}, "2.5", {M, 3 / 2.5, 5 / 2.5, 7 / 2.5}},
  };
  for (const Case& c : cases) {
    SeriesState s = series(c.values);
    answer({c.w});
    // An even width reaches one sample further to the left: for w 4 position 3 averages samples
    // 1..4, giving 2.5. Positions whose window would leave the span get the missing mark.
    ASSERT_TRUE(mnuIH_Click(p, s)) << c.name;
    const std::vector<double> got = spec(s);
    for (size_t k = 0; k < got.size(); ++k) {
      if (isMissing(c.expected[k]))
        EXPECT_TRUE(isMissing(got[k])) << c.name << " " << k;
      else
        EXPECT_DOUBLE_EQ(got[k], c.expected[k]) << c.name << " " << k;
    }
    EXPECT_EQ(s.resultKind, 2);
    // The suffix keeps the width as typed, so 2.5 is named " 2.5" although its window holds two
    // samples.
    EXPECT_EQ(s.resultSuffix, QStringLiteral(" ") + QString::fromUtf8(c.w)) << c.name;
  }
}

TEST_F(Analyses, SmoothingRefusals) {
  struct Case {
    const char* name;
    std::vector<double> values;
    // The three menu handlers share this signature, which lets one table run them all.
    bool (*run)(Program&, SeriesState&);
    std::vector<const char*> answers;
    // Beeps expected over the whole run. The moving average and the boundary smoothing end at the
    // first bad answer, while the least squares beep and ask again, so two bad answers there make
    // two beeps.
    int beeps;
    const char* message;
  } cases[] = {
      {"a span of three", {1, 2, 3}, mnuIH_Click, {}, 1, nullptr},
      {"w above n", {1, 2, 3, 4}, mnuIH_Click, {"5"}, 1, nullptr},
      {"w below 2", {1, 2, 3, 4}, mnuIH_Click, {"1.5"}, 1, nullptr},
      {"cancelled w", {1, 2, 3, 4}, mnuIH_Click, {""}, 0, nullptr},
      {"missing", {1, M, 3, 4}, mnuIH_Click, {}, 0, "欠測値があるため計算できません"},
      {"boundary 0", {1, 2, 3}, mnuLimit_Click, {"0"}, 1, nullptr},
      {"boundary cancelled", {1, 2, 3}, mnuLimit_Click, {""}, 1, nullptr},
      {"least squares missing", {M, 2, 3, 4, 5}, mnuM2_Click, {}, 0, "欠測値があるため計算できません"},
      // Three samples: no precision is possible; only cancel ends it.
      {"precision on three", {1, 2, 3}, mnuM2_Click, {"1", "2", "1", ""}, 2, nullptr},
      {"bad type", {1, 2, 3, 4, 5}, mnuM2_Click, {"4", "0", ""}, 2, nullptr},
  };
  for (const Case& c : cases) {
    SeriesState s = series(c.values);
    s.resultKind = 1;
    s.waveSpec[1] = 42;
    for (const char* a : c.answers) dialogs.tinAnswers.push_back(QString::fromUtf8(a));
    t.messages.clear();
    beeps = 0;
    EXPECT_FALSE(c.run(p, s)) << c.name;
    EXPECT_EQ(beeps, c.beeps) << c.name;
    // An empty queue shows that every expected question was really asked, and that a case with
    // answers was not refused too early.
    EXPECT_TRUE(dialogs.tinAnswers.empty()) << c.name;
    EXPECT_EQ(lastMessage(), c.message ? QString::fromUtf8(c.message) : QString()) << c.name;
    EXPECT_EQ(s.resultKind, 1) << c.name;
    EXPECT_EQ(s.waveSpec[1], 42) << c.name;
    // Answers left by a failed case must not feed the next one.
    dialogs.tinAnswers.clear();
  }
}

TEST_F(Analyses, BoundarySmoothingPullsAnOutlierBySStandardErrors) {
  SeriesState s = series({100, 150, 100});
  answer({"1"});
  ASSERT_TRUE(mnuLimit_Click(p, s));
  EXPECT_EQ(spec(s)[0], 100);
  // The middle point lies 50 above its neighbours, more than the square root of its own value,
  // √150 ≈ 12.247, and is moved by just that amount: 150 - 12.247 = 137.753. The end points stay
  // as they are.
  EXPECT_NEAR(spec(s)[1], 137.752551286084, 1e-12);
  EXPECT_EQ(spec(s)[2], 100);
  EXPECT_EQ(s.resultKind, 3);
  EXPECT_EQ(s.resultSuffix, QStringLiteral(" 1"));
  // Within the bound nothing moves, nor does a point of value 0.
  for (const std::vector<double>& calm : {std::vector<double>{100, 105, 100, 104, 100}, {4, 0, 4}}) {
    // 105 is only 5 away from its neighbours, below √105 ≈ 10.2, and 104 likewise only 4.
    SeriesState c = series(calm);
    answer({"1"});
    ASSERT_TRUE(mnuLimit_Click(p, c));
    EXPECT_EQ(spec(c), calm);
  }
}

TEST_F(Analyses, LeastSquaresOnALineAndAParabola) {
  std::vector<double> line, square;
  for (int k = 0; k < 12; ++k) line.push_back(2 * k + 1), square.push_back(k * k);
  struct Case {
    const char* name;
    std::vector<double> y;
    // Type 1 is the smoothed value, 2 the first and 3 the second derivative, per step of one
    // sample. p is the half width: the fit spans 2p + 1 samples, so p = 5 needs 11 of the 12.
    int type, p;
    std::function<double(int)> expected;
  } cases[] = {
      {"line f", line, 1, 2, [](int k) { return 2.0 * k + 1; }},
      {"line f p5", line, 1, 5, [](int k) { return 2.0 * k + 1; }},
      {"line f'", line, 2, 3, [](int) { return 2.0; }},
      {"line f''", line, 3, 4, [](int) { return 0.0; }},
      {"square f''", square, 3, 2, [](int) { return 2.0; }},
      // A parabola is its own quadratic fit, ends included.
      {"square f", square, 1, 3, [](int k) { return 1.0 * k * k; }},
  };
  for (const Case& c : cases) {
    // Takes and returns plain vectors counted from 0, without the filler at index 0 that the
    // SeriesState arrays have.
    const std::vector<double> out = leastSquares(c.y, c.type, c.p);
    for (int k = 0; k < static_cast<int>(out.size()); ++k)
      EXPECT_NEAR(out[static_cast<size_t>(k)], c.expected(k), 1e-9) << c.name << " " << k;
  }
}

TEST_F(Analyses, LeastSquaresWeightRowsAgreeWithSciPy) {
  // savgol_coeffs(2p + 1, order, deriv, use="dot"), rounded to 12 digits.
  const std::vector<std::vector<double>> f = {
      {-0.0857142857142857, 0.342857142857143, 0.485714285714285},
      {-0.0952380952380952, 0.142857142857143, 0.285714285714286, 0.333333333333334},
      {-0.0909090909090909, 0.0606060606060605, 0.168831168831169, 0.233766233766233, 0.255411255411255},
      {-0.083916083916084, 0.0209790209790211, 0.102564102564103, 0.160839160839161, 0.195804195804196,
       0.207459207459208}};
  const std::vector<std::vector<double>> f1 = {{-0.2, -0.1, 0},
                                               {-0.107142857142857, -0.0714285714285714, -0.0357142857142857, 0},
                                               {-0.0666666666666667, -0.05, -0.0333333333333333, -0.0166666666666667, 0},
                                               {-0.0454545454545454, -0.0363636363636363, -0.0272727272727272,
                                                -0.0181818181818181, -0.00909090909090905, 0}};
  const std::vector<std::vector<double>> f2 = {
      {0.285714285714286, -0.142857142857143, -0.285714285714286},
      {0.119047619047619, 0, -0.0714285714285714, -0.0952380952380952},
      {0.0606060606060606, 0.0151515151515151, -0.0173160173160173, -0.0367965367965368, -0.0432900432900433},
      {0.0349650349650349, 0.013986013986014, -0.00233100233100233, -0.013986013986014, -0.020979020979021,
       -0.0233100233100233}};
  // The order must follow the type numbers, as type - 1 picks the table.
  const std::vector<std::vector<double>>* tables[] = {&f, &f1, &f2};
  for (int type = 1; type <= 3; ++type) {
    // This p is the half width and hides the fixture's Program of the same name.
    for (int p = 2; p <= 5; ++p) {
      const WeightRow& r = weightRow(type, p);
      const std::vector<double>& half = (*tables[type - 1])[static_cast<size_t>(p - 2)];
      for (int j = -p; j <= p; ++j) {
        // The rows are symmetric (f, f'') or odd (f'); SciPy's left half.
        const double sciLeft = half[static_cast<size_t>(-std::abs(j) + p)];
        // For the first derivative with p = 2 and j = 1 the left half gives -0.1, and the right
        // side needs +0.1.
        const double sci = type == 2 && j > 0 ? -sciLeft : sciLeft;
        // c starts with j = -p at index 0. Only the quotient by norm is compared, so a common
        // factor in the two does not matter.
        EXPECT_NEAR(static_cast<double>(r.c[static_cast<size_t>(j + p)]) / r.norm, sci, 1e-12)
            << "type " << type << " p " << p << " j " << j;
      }
    }
  }
}

TEST_F(Analyses, LeastSquaresAsksTypeAndPrecisionAndNamesThem) {
  std::vector<double> y;
  for (int k = 0; k < 9; ++k) y.push_back(3 * k);
  SeriesState s = series(y);
  answer({"2", "6", "3"});  // 6 is above 4 = (9 - 1) / 2: asked again
  ASSERT_TRUE(mnuM2_Click(p, s));
  EXPECT_EQ(beeps, 1);
  ASSERT_EQ(dialogs.tinAsked.size(), 3u);
  // The first question is for the type, so the precision question is the second; its upper limit
  // comes from the nine samples.
  EXPECT_EQ(dialogs.tinAsked[1], QStringLiteral("精度を2～ 4の間で入力してください"));
  EXPECT_EQ(s.resultKind, 4);
  EXPECT_EQ(s.resultSuffix, QStringLiteral("一次導関数　精度= 3"));
  // The samples rise by 3 a step, so the slope is 3 at every position, the ends included.
  for (double v : spec(s)) EXPECT_NEAR(v, 3, 1e-12);
  // The span beside it, position j at index j.
  EXPECT_EQ(s.waveData[1], 0);
  EXPECT_EQ(s.waveData[9], 24);
}

}  // namespace
}  // namespace vok::test
