/*
 * Compares two groups in two separate ways, by joint ranks and by random reassignment. uTest sorts
 * copies of the groups for their quartiles, pools the tagged values, ranks them through ordering
 * and derives U and z from group 1's rank sum. Permutation keeps one pooled array that successive
 * step calls shuffle further, while its counters grow for permutationRates. writeUTestBlock prints
 * texts the caller has already prepared and calculates nothing itself.
 */
#include "stats/inference/UTest.h"

#include <algorithm>
#include <cmath>

#include "stats/ResultsFile.h"
#include "store/FormatPattern.h"

namespace vok {

void ordering(std::vector<RankedValue>& v, bool positionsOnly) {
  std::stable_sort(v.begin(), v.end(), [](const RankedValue& a, const RankedValue& b) { return a.value < b.value; });
  for (size_t i = 0; i < v.size(); ++i) v[i].rank = static_cast<double>(i + 1);
  if (positionsOnly) return;
  // After the sort equal values stand side by side, so j to e - 1 is one run of ties. For 5, 7, 7,
  // 9 the run at j = 1 has c = 2, and both 7s get rank 1 + 1.5 = 2.5, the mean of positions 2 and
  // 3.
  for (size_t j = 0; j < v.size();) {
    size_t e = j + 1;
    while (e < v.size() && v[e].value == v[j].value) ++e;
    const double c = static_cast<double>(e - j);
    if (c >= 2)
      for (size_t i = j; i < e; ++i) v[i].rank = static_cast<double>(j) + (c + 1) / 2;
    j = e;
  }
}

namespace {

// The median of the count values from position start (from 1).
double medianOf(const std::vector<double>& v, size_t start, size_t count) {
  // The count must be at least 1, since count - 1 is unsigned and would wrap. Start 4 with count 4
  // gives mid = 5, so the result is the mean of positions 5 and 6.
  const size_t mid = start + (count - 1) / 2;  // from 1
  if (count % 2 == 1) return v[mid - 1];
  return (v[mid - 1] + v[mid]) / 2;
}

}  // namespace

Quartiles quartiles(const std::vector<double>& v) {
  Quartiles q;
  const size_t n = v.size();
  if (n == 0) return q;
  // The size of each half. Five values give a = 3, so q1 is the 2nd value and q3, starting at
  // position 3, the 4th. Six values also give 3, but q3 then starts at position 4 and is the 5th
  // value.
  const size_t a = n % 2 == 1 ? (n + 1) / 2 : n / 2;
  q.median = medianOf(v, 1, n);
  q.q1 = medianOf(v, 1, a);
  q.q3 = medianOf(v, n % 2 == 1 ? a : a + 1, a);
  return q;
}

std::optional<double> pLadder(double z) {
  static const std::pair<double, double> ladder[] = {{3.63, 0.0001}, {3.27, 0.0005}, {3.1, 0.001}, {2.57, 0.005},
                                                     {2.33, 0.01},   {1.65, 0.05},   {1.29, 0.1}};
  // The thresholds must stay in descending order, because the first one exceeded decides. The
  // comparison is strict: z = 1.65 misses 0.05 and gives 0.1.
  for (const auto& [threshold, p] : ladder)
    if (z > threshold) return p;
  return std::nullopt;
}

namespace {

std::vector<double> ascending(const std::vector<double>& values) {
  std::vector<double> v = values;
  std::stable_sort(v.begin(), v.end());
  return v;
}

}  // namespace

UTestResult uTest(const std::vector<double>& group1, const std::vector<double>& group2) {
  UTestResult r;
  r.group1 = quartiles(ascending(group1));
  r.group2 = quartiles(ascending(group2));
  std::vector<RankedValue> all;
  all.reserve(group1.size() + group2.size());
  for (double v : group1) all.push_back({v, 0, 1});
  for (double v : group2) all.push_back({v, 0, 2});
  ordering(all, false);
  for (const RankedValue& e : all) {
    if (e.tag == 1) {
      r.r1 += e.rank;
      r.ranked1.emplace_back(e.value, e.rank);
    } else {
      r.r2 += e.rank;
      r.ranked2.emplace_back(e.value, e.rank);
    }
  }
  const double n1 = static_cast<double>(group1.size()), n2 = static_cast<double>(group2.size());
  // For groups {1, 2} and {3, 4}, r1 = 3, so u = 4 + 3 - 3 = 4 against ubar = 2, and sigma =
  // sqrt(4 * 5 / 12), about 1.29, gives z of about 1.55.
  r.u = n1 * n2 + n1 * (n1 + 1) / 2 - r.r1;
  r.ubar = n1 * n2 / 2;
  r.sigma = std::sqrt(n1 * n2 * (n1 + n2 + 1) / 12);
  r.z = std::abs(r.u - r.ubar) / r.sigma;
  r.large = group1.size() >= 21 && group2.size() >= 21;
  if (r.large) r.p = pLadder(r.z);
  return r;
}

Permutation::Permutation(const std::vector<double>& group1, const std::vector<double>& group2,
                         std::mt19937_64& generator)
    : n1_(group1.size()), gen_(generator) {
  pooled_ = group1;
  pooled_.insert(pooled_.end(), group2.begin(), group2.end());
  double scale = 0;
  for (double v : group1) s1_ += v;
  for (double v : group2) s2_ += v;
  for (double v : pooled_) scale += std::abs(v);
  // step adds the same values in another order, so a total equal to s1_ can differ from it in the
  // last digits. The margin grows with the size of the data.
  slack_ = scale * 1e-9;
}

// The top 53 bits fill a double's precision exactly, giving a number from 0 up to but not
// including 1.
double Permutation::uniform() { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }

bool Permutation::step() {
  for (size_t m = pooled_.size(); m >= 1; --m) {
    // The product can round up to m itself, so the index is capped at m - 1 to stay inside the
    // part not yet drawn.
    const size_t r = std::min(static_cast<size_t>(uniform() * static_cast<double>(m)), m - 1);
    std::swap(pooled_[r], pooled_[m - 1]);
  }
  double t = 0;
  for (size_t i = 0; i < n1_; ++i) t += pooled_[i];
  ++done_;
  if (t > s1_ + slack_) {
    ++larger_;
    return true;
  }
  return false;
}

uint64_t permutationSeed(const QDateTime& now) { return static_cast<uint64_t>(now.time().second()); }

long long reassignments(double typed) {
  // Far beyond what a run can make, and the conversion stays defined.
  constexpr double kMost = 1e15;
  return static_cast<long long>(std::clamp(std::nearbyint(typed), -1.0, kMost));
}

QString permutationRates(long long larger, long long done) {
  // No rates exist before the first reassignment, and the division below needs a count above 0.
  if (done < 1) return {};
  const double k = static_cast<double>(done);
  return fmt(static_cast<double>(larger) / k, QStringLiteral("##0.####%")) +
         fmt(static_cast<double>(done - larger) / k, QStringLiteral("(##0.####%)"));
}

namespace {

QString rankLine(const std::vector<std::pair<QString, QString>>& rows, const QString& meanRank) {
  QString s;
  for (const auto& [value, rank] : rows) s += value + u'(' + rank + QStringLiteral(")/");
  return s + QStringLiteral("　順位平均＝") + meanRank;
}

}  // namespace

void writeUTestBlock(ResultsFile& out, const UTestReport& r, const QDateTime& now) {
  const QString rule(48, u'-');
  out.line(rule);
  out.line(QStringLiteral("U-test ") + now.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")));
  out.line(rule);
  out.line(QStringLiteral("U=") + r.u + QStringLiteral(" Ubar=") + r.ubar + QStringLiteral(" CR=") + r.cr +
           QStringLiteral(" p=") + r.p);
  out.line(QString());
  out.line(QStringLiteral("群1:") + r.title1);
  out.line(QStringLiteral("[群1データ]"));
  out.line(rankLine(r.rows1, r.meanRank1));
  out.line(QStringLiteral("群2:") + r.title2);
  out.line(QStringLiteral("[群2データ]"));
  out.line(rankLine(r.rows2, r.meanRank2));
  out.line(QStringLiteral("---------組換え法による検討-----------"));
  out.line(QStringLiteral("群1合計=") + r.total1 + QStringLiteral("   平均=") + r.mean1);
  out.line(QStringLiteral("群2合計=") + r.total2 + QStringLiteral("   平均=") + r.mean2);
  out.line(r.times + QStringLiteral("回のランダム再割付を行ない､群1データ合計が"));
  out.line(r.total1 + QStringLiteral("より大きい(小さい）出現率＝") + r.rates);
}

}  // namespace vok
