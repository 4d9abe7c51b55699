#include "stats/correlation/Pearson.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

std::vector<int> groupList(const std::vector<int>& marks, int mark) {
  std::vector<int> list;
  for (size_t i = 0; i < marks.size(); ++i)
    if (marks[i] == mark) list.push_back(static_cast<int>(i));
  return list;
}

PearsonPair pearsonPair(const std::vector<double>& x, const std::vector<double>& y) {
  // Two passes: the means first, then the sums of the deviations, which
  // keeps r exact for large values and long files.
  PearsonPair out;
  const size_t n = std::min(x.size(), y.size());
  double sx = 0, sy = 0;
  int64_t cnt = 0;
  for (size_t k = 0; k < n; ++k) {
    if (x[k] == 0 || y[k] == 0) continue;
    sx += x[k];
    sy += y[k];
    ++cnt;
  }
  out.n = cnt;
  if (cnt <= 1) return out;
  const double mx = sx / static_cast<double>(cnt), my = sy / static_cast<double>(cnt);
  double sxx = 0, syy = 0, sxy = 0;
  for (size_t k = 0; k < n; ++k) {
    if (x[k] == 0 || y[k] == 0) continue;
    const double dx = x[k] - mx, dy = y[k] - my;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  if (sxx <= 0 || syy <= 0) return out;
  out.r = std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
  out.ok = true;
  return out;
}

std::vector<std::vector<double>> readColumns(Program& p, const std::vector<int>& items, int64_t first, int64_t last,
                                             bool* failed) {
  const RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  const int recLen = 256 * s.recClass;
  std::vector<std::vector<double>> cols(items.size());
  if (failed) *failed = false;
  if (last < first) return cols;
  for (auto& c : cols) c.reserve(static_cast<size_t>(last - first + 1));
  RecordReader reader(s.file1, recLen, first);
  QString cell;
  for (int64_t r = first; r <= last; ++r) {
    const char* rec = reader.next();
    if (!rec) break;
    for (size_t k = 0; k < items.size(); ++k) {
      const int i = items[k];
      // Only ASCII can make up a number: a double-byte character ends it
      // like any other letter, so the bytes are read one to one.
      cell = QString::fromLatin1(rec + L.itemStart[static_cast<size_t>(i)] - 1, L.itemWidth[static_cast<size_t>(i)]);
      // A text reads as 0.
      cols[k].push_back(cellNumber(cell).value_or(0));
    }
  }
  if (failed) *failed = reader.failed();
  return cols;
}

namespace {

// A whole number through a pattern of "#" places followed by literal
// text: the digits (none for 0), then the text. The shared pattern engine
// takes letters for format codes, and "(n=" must stand for itself.
QString places(int64_t v, const QString& pattern) {
  qsizetype k = 0;
  while (k < pattern.size() && pattern[k] == u'#') ++k;
  return (v == 0 ? QString() : QString::number(v)) + pattern.mid(k);
}

QString pairLine(int a, int b, int64_t n) {
  return QStringLiteral("[Item ") + places(a, QStringLiteral("###/")) + places(b, QStringLiteral("###] ***** (n=")) +
         places(n, QStringLiteral("###)"));
}

}  // namespace

namespace {

// The pairs' lines, without the stop line or the trailer.
PearsonEnd pearsonBody(Program& p, const PearsonRequest& r, ResultsFile& out, const PearsonHooks& hooks) {
  const std::vector<int> list1 = groupList(r.marks, 1);
  const std::vector<int> list2 = r.betweenGroups ? groupList(r.marks, 2) : list1;
  // Every item that takes part is read once.
  std::vector<int> items;
  for (int i : list1)
    if (i != 0) items.push_back(i);
  for (int i : list2)
    if (i != 0 && std::find(items.begin(), items.end(), i) == items.end()) items.push_back(i);
  bool failed = false;
  const std::vector<std::vector<double>> cols = readColumns(p, items, r.first, r.last, &failed);
  if (failed) return PearsonEnd::Failed;
  std::map<int, size_t> column;
  for (size_t k = 0; k < items.size(); ++k) column[items[k]] = k;

  for (size_t p1 = 0; p1 < list1.size(); ++p1) {
    const int a = list1[p1];
    if (a == 0) continue;
    for (size_t p2 = 0; p2 < list2.size(); ++p2) {
      const int b = list2[p2];
      if (b == 0) continue;
      if (hooks.progress)
        hooks.progress(QStringLiteral("項目:") + numText(static_cast<long long>(p1 + 1)) + u'/' +
                       numText(static_cast<long long>(p2 + 1)) + QStringLiteral("実行中"));
      const PearsonPair pr = pearsonPair(cols[column[a]], cols[column[b]]);
      out.line(pairLine(a, b, pr.n));
      if (pr.ok) {
        out.print({ResultsFile::num(a), ResultsFile::text(QStringLiteral(",")), ResultsFile::num(b),
                   ResultsFile::text(QStringLiteral(",")), ResultsFile::num(static_cast<double>(pr.n)),
                   ResultsFile::text(QStringLiteral(",")), ResultsFile::num(pr.r)});
      } else {
        out.cannotCalc();
      }
      if (hooks.stopped()) return PearsonEnd::Stopped;
      if (!out.ok()) return PearsonEnd::Failed;
    }
    out.print({});
  }
  return PearsonEnd::Done;
}

}  // namespace

PearsonEnd pearsonBlock(Program& p, const PearsonRequest& r, ResultsFile& out, const PearsonHooks& hooks) {
  return endBlock(out, pearsonBody(p, r, out, hooks), {r.first, r.last}, true);
}

PearsonRun calcRp(Program& p, PearsonRequest r, const QString& folder, bool fresh, const PearsonHooks& hooks) {
  Analysis a;
  a.title = QStringLiteral("ﾋﾟｱｿﾝ積率相関係数");
  for (int g = 1; g <= 2; ++g)
    for (int i : groupList(r.marks, g))
      if (i != 0) a.items.push_back(i);
  a.block = [&](ResultsFile& out, const RecordRange& range) {
    r.first = range.first;
    r.last = range.last;
    return pearsonBody(p, r, out, hooks);
  };
  return runAnalysis(p, a, folder, fresh);
}

}  // namespace vok
