// The amplitude spectrum against the direct sums it replaces and against
// NumPy, and the expansion of a shown span (refusal of a missing sample,
// the span it records).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "store/restructure_fixture.h"
#include "waveform/SeriesData.h"
#include "waveform/SeriesFourier.h"
#include "waveform/Spectrum.h"

namespace vok::test {
namespace {

constexpr double pi = 3.141592653589793;

// The sums S = sum w x sin, C = sum w x cos, 2/N sqrt(S^2 + C^2), the angle
// taken from k i mod N so that it stays exact for large k i (and so one of
// only N angles, each sine and cosine worked out once).
std::vector<double> directSums(const std::vector<double>& x, int window) {
  const int64_t n = static_cast<int64_t>(x.size());
  std::vector<double> amp(static_cast<size_t>(n / 2 + 1), 0.0);
  std::vector<long double> w(static_cast<size_t>(n)), sines(static_cast<size_t>(n)), cosines(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    const long double a = 2 * pi * static_cast<long double>(i) / static_cast<long double>(n);
    const long double c = std::cos(a);
    w[static_cast<size_t>(i)] = window == 0 ? 1.0L : window == 1 ? 0.5L - 0.5L * c : 0.54L - 0.46L * c;
    sines[static_cast<size_t>(i)] = std::sin(a);
    cosines[static_cast<size_t>(i)] = c;
  }
  for (int64_t k = 1; k <= n / 2; ++k) {
    long double S = 0, C = 0;
    for (int64_t i = 0; i < n; ++i) {
      const auto r = static_cast<size_t>((k * i) % n);
      S += w[static_cast<size_t>(i)] * x[static_cast<size_t>(i)] * sines[r];
      C += w[static_cast<size_t>(i)] * x[static_cast<size_t>(i)] * cosines[r];
    }
    amp[static_cast<size_t>(k)] = static_cast<double>(2.0L / static_cast<long double>(n) * std::sqrt(S * S + C * C));
  }
  return amp;
}

double largestAbs(const std::vector<double>& x) {
  double m = 0;
  for (double v : x) m = std::max(m, std::fabs(v));
  return m;
}

TEST(SeriesSpectrum, MatchesTheDirectSumsForEveryLengthAndWindow) {
  std::mt19937_64 rng(63);
  std::uniform_real_distribution<double> u(-1000, 1000);
  std::vector<int64_t> lengths;
  for (int64_t n = 1; n <= 64; ++n) lengths.push_back(n);
  lengths.push_back(997);   // prime: through the chirp
  lengths.push_back(1000);  // even: as half as many complex samples
  lengths.push_back(514);   // twice a large prime: through the chirp too
  for (int64_t n : lengths) {
    std::vector<double> x(static_cast<size_t>(n));
    for (double& v : x) v = u(rng);
    const double bound = 1e-12 * largestAbs(x);
    // The same samples one double off the transform's alignment go through
    // a copy; a length's plan is made by whichever call comes first.
    std::vector<double> shifted(x.size() + 1);
    std::copy(x.begin(), x.end(), shifted.begin() + 1);
    const auto check = [&](const double* samples, int window, const char* what) {
      const std::vector<double> want = directSums(x, window);
      const std::vector<double> got = amplitudeSpectrum(samples, n, window);
      ASSERT_EQ(got.size(), want.size()) << n;
      for (size_t k = 1; k < want.size(); ++k)
        ASSERT_NEAR(got[k], want[k], bound) << what << " n " << n << " window " << window << " k " << k;
    };
    if (n % 2) check(shifted.data() + 1, kNoWindow, "shifted first");
    for (int window : {0, 1, 2}) check(x.data(), window, "aligned");
    check(shifted.data() + 1, kNoWindow, "shifted");
  }
}

TEST(SeriesSpectrum, MatchesNumPy) {
  // series_spectrum_expected.py computes these with numpy.fft.rfft.
  const std::vector<double> x = {3.0, -1.5, 4.25, 0.0, 2.0, -7.0, 1.0, 5.5, -2.25, 0.75, 6.0, -3.0, 2.5};
  const std::map<int, std::vector<double>> want = {
      {0, {1.0729330599409692, 1.2353283863617193, 1.3700813702497563, 3.0815669030815025, 2.8619289909409695, 1.5755431188446047}},
      {1, {0.6878204874755091, 0.9696205373576966, 1.5141544069703494, 2.2872141248913374, 1.785885156104598, 0.6112895824995881}},
      {2, {0.6919418285952613, 0.9902094269392732, 1.502527832386292, 2.336587896625737, 1.8375700910048642, 0.6806416441561843}},
  };
  for (const auto& [window, amps] : want) {
    const std::vector<double> got = amplitudeSpectrum(x.data(), static_cast<int64_t>(x.size()), window);
    ASSERT_EQ(got.size(), amps.size() + 1);
    for (size_t k = 0; k < amps.size(); ++k) EXPECT_NEAR(got[k + 1], amps[k], 1e-13) << window << " " << k;
  }
}

TEST(SeriesSpectrum, TheSmallCases) {
  // Eight samples of a sine of amplitude 3 with two periods: index 2 only.
  std::vector<double> sine(8);
  for (size_t i = 0; i < 8; ++i) sine[i] = 3 * std::sin(2 * pi * 2 * static_cast<double>(i) / 8);
  std::vector<double> a = amplitudeSpectrum(sine.data(), 8, 0);
  ASSERT_EQ(a.size(), 5u);
  for (size_t k = 1; k <= 4; ++k) EXPECT_NEAR(a[k], k == 2 ? 3.0 : 0.0, 1e-12) << k;

  std::vector<double> seven = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(amplitudeSpectrum(seven.data(), 7, 0).size(), 4u);  // indices 1..3
  EXPECT_EQ(amplitudeSpectrum(seven.data(), 1, 0).size(), 1u);  // nothing

  std::vector<double> flat(50, 12.5);
  for (double v : amplitudeSpectrum(flat.data(), 50, kNoWindow)) EXPECT_NEAR(v, 0.0, 1e-12 * 12.5);

  EXPECT_NEAR(windowWeight(kHannWindow, 0, 16), 0.0, 1e-15);
  EXPECT_NEAR(windowWeight(kHannWindow, 8, 16), 1.0, 1e-15);
  EXPECT_NEAR(windowWeight(kHammingWindow, 0, 16), 0.08, 1e-15);
  EXPECT_NEAR(windowWeight(kHammingWindow, 8, 16), 1.0, 1e-15);
  EXPECT_EQ(windowWeight(kNoWindow, 3, 16), 1.0);
}

// The shown span of a series in a document: item 1 over its records.
struct SpanDoc : Doc {
  explicit SpanDoc(const std::vector<std::string>& cells) : Doc({3, 8}, rows(cells)) {}
  static std::vector<std::vector<std::string>> rows(const std::vector<std::string>& cells) {
    std::vector<std::vector<std::string>> r;
    for (size_t i = 0; i < cells.size(); ++i) r.push_back({std::to_string(i + 1), cells[i]});
    return r;
  }
};

TEST(SeriesSpectrum, ExpandsTheShownSpanOnly) {
  SpanDoc d({"9", "0", "1", "0", "-1", "abc"});
  SeriesState s;
  SeriesIntake in;
  in.item = 1;
  in.pumpEveryMs = 0;
  ASSERT_EQ(readSeries(d.p, s, in), IntakeEnd::Read);

  // Sample 6 is missing: a span that holds it is refused with the message.
  s.viewFirst = 2;
  s.viewLast = 6;
  EXPECT_EQ(expandShownSpan(d.p, s), FourierEnd::Refused);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0], std::make_pair(QStringLiteral("欠測値があるため計算できません"), QStringLiteral("警告")));
  EXPECT_EQ(s.resultKind, 0);

  // Samples 2..5 are one period of a sine of amplitude 1.
  s.viewLast = 5;
  EXPECT_EQ(expandShownSpan(d.p, s), FourierEnd::Done);
  EXPECT_EQ(s.resultKind, 5);
  EXPECT_EQ(s.waveFrom, 2);
  EXPECT_EQ(s.waveTo, 5);
  EXPECT_NEAR(s.waveSpec[1], 1.0, 1e-12);
  EXPECT_NEAR(s.waveSpec[2], 0.0, 1e-12);
  EXPECT_EQ(s.waveData[0], 0.0);
  EXPECT_EQ(s.waveData[1], 1.0);
  EXPECT_EQ(d.progress->shown.back(), QStringLiteral("ﾌﾘｴ変換展開中"));
  EXPECT_EQ(d.progress->closed, 2);

  // A stop on the progress window shows nothing new.
  s.resultKind = 0;
  d.stopAt = 0;
  EXPECT_EQ(expandShownSpan(d.p, s), FourierEnd::Stopped);
  EXPECT_EQ(s.resultKind, 0);
}

}  // namespace
}  // namespace vok::test
