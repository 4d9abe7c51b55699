#include "stats/correlation/Spearman.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "platform/Beep.h"
#include "stats/Probability.h"
#include "store/DataFile.h"
#include "store/FormatPattern.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

struct PlacedValue {
  double value;
  size_t place;
};

// By value; equal values by place, so that the order is the same on every
// run (the mid rank of a tie does not depend on it).
int byValueThenPlace(const void* a, const void* b) {
  const auto& x = *static_cast<const PlacedValue*>(a);
  const auto& y = *static_cast<const PlacedValue*>(b);
  if (x.value < y.value) return -1;
  if (y.value < x.value) return 1;
  return (x.place > y.place) - (x.place < y.place);
}

}  // namespace

std::vector<double> midRanks(const std::vector<double>& v, std::vector<int>* ties) {
  const size_t n = v.size();
  // The values with their places, sorted once: a sample may hold hundreds
  // of thousands of values.
  std::vector<PlacedValue> sorted(n);
  for (size_t q = 0; q < n; ++q) sorted[q] = {v[q], q};
  if (n > 1) std::qsort(sorted.data(), n, sizeof(PlacedValue), byValueThenPlace);
  std::vector<double> rank(n);
  if (ties) ties->clear();
  for (size_t q = 0; q < n;) {
    size_t end = q + 1;
    while (end < n && sorted[end].value == sorted[q].value) ++end;
    // Places q+1..end share their mean.
    const double mid = (static_cast<double>(q + 1) + static_cast<double>(end)) / 2;
    for (size_t k = q; k < end; ++k) rank[sorted[k].place] = mid;
    if (ties && end - q >= 2) ties->push_back(static_cast<int>(end - q));
    q = end;
  }
  return rank;
}

namespace {

double tieSum(const std::vector<int>& ties) {
  double s = 0;
  for (int t : ties) s += (static_cast<double>(t) * t * t - t) / 12;
  return s;
}

}  // namespace

RankSums rankSums(const std::vector<double>& x, const std::vector<double>& y) {
  RankSums r;
  r.r1 = midRanks(x, &r.tiesX);
  r.r2 = midRanks(y, &r.tiesY);
  for (size_t q = 0; q < r.r1.size() && q < r.r2.size(); ++q) r.D += (r.r1[q] - r.r2[q]) * (r.r1[q] - r.r2[q]);
  r.Tx = tieSum(r.tiesX);
  r.Ty = tieSum(r.tiesY);
  const double n = static_cast<double>(std::min(x.size(), y.size()));
  r.E = (n * n * n - n) / 6;
  return r;
}

SpearmanPair spearmanPair(const std::vector<double>& x, const std::vector<double>& y, bool useZeros) {
  SpearmanPair s;
  std::vector<double> ux, uy;
  ux.reserve(std::min(x.size(), y.size()));
  uy.reserve(ux.capacity());
  for (size_t q = 0; q < x.size() && q < y.size(); ++q) {
    const bool zero = x[q] == 0 || y[q] == 0;
    if (zero) ++s.z;
    if (zero && !useZeros) continue;
    ux.push_back(x[q]);
    uy.push_back(y[q]);
  }
  s.n = static_cast<int>(ux.size());
  if (s.n < 2) {
    s.refusal = QStringLiteral("Ｎ＜２のため計算不能");
    return s;
  }
  const RankSums r = rankSums(ux, uy);
  const double den = std::sqrt(r.E - 2 * r.Ty) * std::sqrt(r.E - 2 * r.Tx);
  if (den == 0) {
    s.refusal = QStringLiteral("lo is 0 include");
    return s;
  }
  const double n = s.n;
  // The coefficient is +-1 exactly when the ranks are the same throughout
  // (D = 0) or mirror each other (R1 + R2 = n + 1); ranks are halves, so
  // both tests are exact. The formula cannot tell: its roots round, so a
  // record with ties compared with itself lands a few ulps short of 1,
  // while a true coefficient short of 1 (one pair of neighbours swapped
  // among 100,000 pairs) lies within 1e-14 of it.
  bool same = true, mirrored = true;
  for (size_t q = 0; q < r.r1.size(); ++q) {
    same = same && r.r1[q] == r.r2[q];
    mirrored = mirrored && r.r1[q] + r.r2[q] == n + 1;
  }
  const double a = r.E - 2 * r.Tx, b = r.E - 2 * r.Ty;
  if (same || mirrored)
    s.rs1 = same ? 1 : -1;
  else
    s.rs1 = std::clamp((r.E - r.D - r.Tx - r.Ty) / den, -1.0, 1.0);
  s.rs2 = 1 - 6 * (r.D + r.Tx + r.Ty) / (n * n * n - n);
  s.cr = (std::fabs(r.D - r.E) - 1) / std::sqrt(r.E * r.E / (n - 1));
  // Every coefficient short of +-1 gets its t, negative ones included.
  // 1 - Rs1^2 from the sums, (D (a + b - D) - (Ty - Tx)^2) / (a b): formed
  // from Rs1 itself it would cancel to nothing near +-1.
  const double rest = r.D * (a + b - r.D) - (r.Ty - r.Tx) * (r.Ty - r.Tx);
  if (s.n >= 20 && !same && !mirrored && rest > 0) {
    s.hasT = true;
    s.t = s.rs1 * std::sqrt(n - 2) * (std::sqrt(a) * std::sqrt(b) / std::sqrt(rest));
    s.p = prbT(s.t, s.n - 2);
  }
  return s;
}

namespace {

QString rsField(double v) {
  const QString s = fmt(v, QStringLiteral("0.0000"));
  return s + QString(std::max<qsizetype>(0, 8 - s.size()), u' ');
}

}  // namespace

QString spearmanEntry(int64_t i, int64_t k, const QString& idI, const QString& idK, const SpearmanPair& s) {
  QString e = QStringLiteral("/記録") + fmt(static_cast<double>(i), QStringLiteral("00000")) + u'×' +
              fmt(static_cast<double>(k), QStringLiteral("00000"));
  if (!s.refusal.isEmpty()) return e + s.refusal + QStringLiteral("\r\n");
  e += idI + idK + QStringLiteral("Rs(一致)=") + rsField(s.rs1) + QStringLiteral("  Rs(正確度)=") + rsField(s.rs2) +
       QStringLiteral("  n=") + fmt(s.n, QStringLiteral("#####")) + u'(' + fmt(s.z, QStringLiteral("000")) + u')' +
       QStringLiteral(" CR=") + withPoint(s.cr, QStringLiteral("#####0.#####"));
  if (s.n < 20) return e;
  if (s.hasT) {
    return e + QStringLiteral(" t=") + withPoint(s.t, QStringLiteral("###0.#####")) + QStringLiteral(" p=") +
           withPoint(s.p, QStringLiteral("0.########")) + QStringLiteral("\r\n");
  }
  return e + QStringLiteral(" t=----------") + QStringLiteral(" p=----------\r\n");
}

QString withPoint(double v, const QString& pattern) {
  QString s = fmt(v, pattern);
  if (pattern.contains(u'.') && !s.contains(u'.')) s += u'.';
  return s;
}

QString numberList(int64_t from, int64_t to) {
  QString s;
  for (int64_t r = from; r <= to; ++r) s += u'/' + numText(static_cast<long long>(r)) + u' ';
  return s;
}

std::array<int64_t, 4> orderedBounds(const std::array<double, 4>& typed) {
  std::array<int64_t, 4> b{};
  for (size_t k = 0; k < 4; ++k) {
    // Far beyond any record or item number: kept out of range without
    // overflowing.
    const double v = std::isnan(typed[k]) ? 0 : std::clamp(typed[k], -1e9, 1e9);
    b[k] = static_cast<int64_t>(std::nearbyint(v));
  }
  if (b[1] < b[0]) std::swap(b[0], b[1]);
  if (b[3] < b[2]) std::swap(b[2], b[3]);
  return b;
}

QString boundText(int64_t v) { return (v < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(std::abs(v)); }

namespace {

const QString kReadError =
    QStringLiteral("エラーが発生しました、数値以外のデータｃｆ.25％などが入っていないかなど確認してください");

// The values of a record over items first..last, read as single precision;
// false when one lies beyond it.
bool recordValues(Program& p, int64_t rec, int first, int last, QString& id, std::vector<double>& out) {
  const Bytes row = getREC(p, rec);
  id = itemText(p, row, 0);
  out.clear();
  for (int i = first; i <= last; ++i) {
    bool overflow = false;
    const double v = cellNumber(itemText(p, row, i), &overflow).value_or(0);
    if (overflow || std::fabs(v) > FLT_MAX) return false;
    out.push_back(static_cast<double>(static_cast<float>(v)));
  }
  return true;
}

}  // namespace

RsrRun rsr(Program& p, const RsrRequest& r, const AnalysisHooks& hooks) {
  RsrRun run;
  run.bounds = orderedBounds(r.bounds);
  const int64_t count = p.store.recordCount();
  for (int g = 0; g < 2; ++g) {
    for (int k = 2 * g; k < 2 * g + 2; ++k) {
      if (run.bounds[static_cast<size_t>(k)] < 1 || run.bounds[static_cast<size_t>(k)] > count) {
        beep();
        run.refused.push_back(k);
        break;
      }
    }
  }
  if (!run.refused.empty()) return run;
  const int64_t a = run.bounds[0], b = run.bounds[1], c = run.bounds[2], d = run.bounds[3];
  const RecordStore& s = p.store;
  const int firstItem = s.rangeMode == 3 ? std::min(s.rangeFirstItem, s.rangeLastItem) : 1;
  const int lastItem = s.rangeMode == 3 ? std::max(s.rangeFirstItem, s.rangeLastItem) : s.layout.itemCount;

  Analysis an;
  an.title = QStringLiteral("ｽﾍﾟｱﾏﾝ順位関係数(記録間）");
  an.trailer = false;
  an.check = [&](const RecordRange&) -> std::optional<AnalysisRefusal> {
    std::vector<int> items;
    for (int i = firstItem; i <= lastItem; ++i) items.push_back(i);
    if (auto no = valueRangeRefusal(p, items, a, b)) return no;
    return valueRangeRefusal(p, items, c, d);
  };
  an.block = [&](ResultsFile& out, const RecordRange&) {
    out.print({ResultsFile::text(QStringLiteral("/Access File(A) Name:") + s.dataPath + QStringLiteral("/項目:")),
               ResultsFile::num(firstItem), ResultsFile::text(QStringLiteral(" ---- ")), ResultsFile::num(lastItem)});
    out.line(QStringLiteral("/Access 記録 "));
    out.line(numberList(a, b));
    out.line(QStringLiteral("/Access another 記録 "));
    out.line(numberList(c, d));
    out.line(r.useZeros ? QStringLiteral("/Not Omissio 0") : QStringLiteral("/Omission 0 "));
    QString idI, idK;
    std::vector<double> x, y;
    for (int64_t i = a; i <= b; ++i) {
      if (!recordValues(p, i, firstItem, lastItem, idI, x)) {
        p.msgOK(kReadError, QStringLiteral("エラー"));
        return AnalysisEnd::Failed;
      }
      for (int64_t k = c; k <= d; ++k) {
        if (hooks.pump) hooks.pump();
        if (hooks.stopped()) {
          beep();
          return AnalysisEnd::Stopped;
        }
        if (hooks.tell)
          hooks.tell(QStringLiteral("/記録 ") + QString::number(i) + u':' + QStringLiteral("/記録 ") + QString::number(k) +
                         QStringLiteral("　計算中．．．"),
                     QString());
        // A value that cannot be held ends the run whichever group it is in.
        if (!recordValues(p, k, firstItem, lastItem, idK, y)) {
          p.msgOK(kReadError, QStringLiteral("エラー"));
          return AnalysisEnd::Failed;
        }
        const QString e = spearmanEntry(i, k, idI, idK, spearmanPair(x, y, r.useZeros));
        if (e.endsWith(QStringLiteral("\r\n"))) {
          out.line(e.chopped(2));
        } else {
          out.print({ResultsFile::text(e), ResultsFile::semi()});
        }
        if (!out.ok()) return AnalysisEnd::Failed;
      }
    }
    return AnalysisEnd::Done;
  };
  const AnalysisRun done = runAnalysis(p, an, r.folder, r.fresh);
  run.end = done.end;
  run.path = done.path;
  if (run.end == AnalysisEnd::Done) p.opMode.clear();
  return run;
}

}  // namespace vok
