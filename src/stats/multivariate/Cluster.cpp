/*
 * Performs hierarchical cluster analysis from raw values or a ready distance matrix. clusterRun
 * saves the record being edited, reads and checks the input through readMatrix or readRaw, and
 * opens the results file only when a usable matrix exists. agglomerate then merges one pair per
 * step and reports each step through a callback before changing the matrix. Each listing is made
 * in two forms, lines for the file and text for the viewer, and one helper sends both on together
 * so that they keep the same order.
 */
#include "stats/multivariate/Cluster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Clock.h"
#include "platform/Codec.h"
#include "stats/ReportText.h"
#include "stats/ResultsFile.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kStars(20, u'*');
const QString kSummaryTitle = QStringLiteral("Summary : process of merging of clusters");

// Indexes are signed here so that -1 can mean none. The value must be 0 or more when it gets here,
// as a negative one would become a huge index.
size_t u(int i) { return static_cast<size_t>(i); }

// A number as an item of its own in the results file (its sign place, the
// digits, one blank) and as the viewer shows it (without the blank).
QString printForm(double v) { return numText(v) + u' '; }
QString plainForm(double v) { return numText(v); }

QString pat(double v, const char16_t* pattern) { return patterned(v, QString::fromUtf16(pattern)); }

// A whole number of at least two digits ("00").
QString two(int v) { return QString::number(v).rightJustified(2, u'0'); }
// An object's number in a listing: "  O(01) ".
QString objectField(int v) { return QStringLiteral("  O(") + two(v) + QStringLiteral(") "); }

// The width of a text in the results file: a double-byte character takes
// two columns, as it does on the screen.
int fileColumns(const QString& t) { return static_cast<int>(textToSjis(t).size()); }

}  // namespace

// The full name goes into the head of the listing. The empty text after the switch is for a value
// outside the enumeration.
QString distanceKindName(DistanceKind k) {
  switch (k) {
    case DistanceKind::SquaredEuclid: return QStringLiteral("ユークリッド平方距離");
    case DistanceKind::StdSquaredEuclid: return QStringLiteral("標準化ユークリッド平方距離");
    case DistanceKind::Mahalanobis: return QStringLiteral("マハラノビス汎距離");
    case DistanceKind::Minkowski: return QStringLiteral("ミンコフスキー距離");
  }
  return {};
}

QString distanceShortName(DistanceKind k) {
  switch (k) {
    case DistanceKind::SquaredEuclid: return QStringLiteral("ユークリッド平方");
    case DistanceKind::StdSquaredEuclid: return QStringLiteral("標準化ユークリッド平方");
    case DistanceKind::Mahalanobis: return QStringLiteral("マハラノビス汎距離");
    case DistanceKind::Minkowski: return QStringLiteral("ミンコフスキ距離");
  }
  return {};
}

QString methodName(ClusterMethod m) {
  switch (m) {
    case ClusterMethod::Single: return QStringLiteral("最短距離法");
    case ClusterMethod::Complete: return QStringLiteral("最長距離法");
    case ClusterMethod::Average: return QStringLiteral("群平均法");
    case ClusterMethod::Centroid: return QStringLiteral("重心法");
    case ClusterMethod::Median: return QStringLiteral("メジアン法");
    case ClusterMethod::Ward: return QStringLiteral("Ward法");
    case ClusterMethod::Flexible: return QStringLiteral("可変法");
  }
  return {};
}

QString methodShortName(ClusterMethod m) {
  QString t = methodName(m);
  // Cutting one character relies on each name in methodName ending in that single character, so a
  // new method's name has to end the same way.
  t.chop(1);  // without "法"
  return t;
}

// ---------------------------------------------------------------- distances

namespace {

int objectCount(const ObjectTable& x) { return static_cast<int>(x.size()); }
// The first object sets the number of variables, so the rows of the table must have equal length.
int variableCount(const ObjectTable& x) { return x.empty() ? 0 : static_cast<int>(x[0].size()); }

// d(i, j) = pair(i, j) for every pair, stored both ways.
template <typename F>
SquareMatrix pairwise(int n, F pair) {
  SquareMatrix d(n);
  // Each pair is calculated once, with i below j, so the function passed in has to be symmetric.
  // The diagonal is left as SquareMatrix made it.
  for (int i = 0; i + 1 < n; ++i)
    for (int j = i + 1; j < n; ++j) d(i, j) = d(j, i) = pair(i, j);
  return d;
}

// The first variable whose variance is not above 0, or -1.
int constantVariable(const SquareMatrix& cov) {
  for (int v = 0; v < cov.size(); ++v)
    if (!(cov(v, v) > 0)) return v;
  return -1;
}

}  // namespace

// The sum of squares stays without a root: objects (1, 2) and (4, 6) are 9 + 16 = 25 apart.
SquareMatrix yuk(const ObjectTable& x) {
  const int m = variableCount(x);
  return pairwise(objectCount(x), [&](int i, int j) {
    double s = 0;
    for (int v = 0; v < m; ++v) {
      const double e = x[u(i)][u(v)] - x[u(j)][u(v)];
      s += e * e;
    }
    return s;
  });
}

// Takes deviations from the first object rather than from the mean, which needs one pass and keeps
// the sums small when values lie far from 0. The correction by devSum afterwards moves the result
// to the true mean. It needs at least two objects because of the division by n - 1.
SquareMatrix covariances(const ObjectTable& x) {
  const int n = objectCount(x), m = variableCount(x);
  SquareMatrix cov(m);
  std::vector<double> devSum(u(m), 0);
  for (int k = 1; k < n; ++k)
    for (int v = 0; v < m; ++v) {
      const double dv = x[u(k)][u(v)] - x[0][u(v)];
      devSum[u(v)] = (x[u(k)][u(v)] + devSum[u(v)]) - x[0][u(v)];
      for (int w = v; w < m; ++w) cov(v, w) = (x[u(k)][u(w)] - x[0][u(w)]) * dv + cov(v, w);
    }
  for (int v = 0; v < m; ++v)
    for (int w = v; w < m; ++w) {
      // For one variable with values 2, 4, 6 the deviations 2 and 4 give a product sum of 20 and
      // devSum of 6, so the result is (20 - 36 / 3) / 2 = 4. The sums fill the upper half, which
      // is then mirrored.
      cov(v, w) = (cov(v, w) - devSum[u(w)] * devSum[u(v)] / n) / (n - 1);
      cov(w, v) = cov(v, w);
    }
  return cov;
}

DistanceResult stYuk(const ObjectTable& x) {
  DistanceResult r;
  const SquareMatrix cov = covariances(x);
  // The assignment inside the condition is intended: variable keeps the index of the constant
  // variable for the caller's message, or -1 when there is none. Stopping here also avoids
  // dividing by 0 below.
  if ((r.variable = constantVariable(cov)) >= 0) {
    r.fault = DistanceResult::Fault::ConstantVariable;
    return r;
  }
  const int m = variableCount(x);
  r.d = pairwise(objectCount(x), [&](int i, int j) {
    double s = 0;
    for (int v = 0; v < m; ++v) {
      const double e = x[u(i)][u(v)] - x[u(j)][u(v)];
      // Each squared difference is divided by the variance, so the unit of a variable no longer
      // matters. With variance 4, a difference of 2 adds 1.
      s += e * e / cov(v, v);
    }
    return s;
  });
  return r;
}

DistanceResult maha(const ObjectTable& x) {
  DistanceResult r;
  SquareMatrix inv = covariances(x);
  // A constant variable would also make the matrix singular. Testing for it first lets the message
  // name the item.
  if ((r.variable = constantVariable(inv)) >= 0) {
    r.fault = DistanceResult::Fault::ConstantVariable;
    return r;
  }
  // The matrix is inverted in place, so inv holds the covariances before this call and their
  // inverse after it.
  if (!invertMatrix(inv)) {
    r.fault = DistanceResult::Fault::Singular;
    return r;
  }
  const int m = variableCount(x);
  r.d = pairwise(objectCount(x), [&](int i, int j) {
    double s = 0;
    // Sums over both variable indexes, so correlated variables do not count twice. The result is
    // the squared form, without a root.
    for (int v = 0; v < m; ++v)
      for (int w = 0; w < m; ++w)
        s += ((x[u(i)][u(v)] - x[u(j)][u(v)]) * inv(v, w)) * (x[u(i)][u(w)] - x[u(j)][u(w)]);
    return s;
  });
  return r;
}

// Differences of 3 and 4 give 7 for p = 1 and 5 for p = 2. The exponent must not be 0, because the
// last step raises to 1 / p; readRaw sees to that.
SquareMatrix mink(const ObjectTable& x, double p) {
  const int m = variableCount(x);
  return pairwise(objectCount(x), [&](int i, int j) {
    double s = 0;
    for (int v = 0; v < m; ++v) s += std::pow(std::fabs(x[u(i)][u(v)] - x[u(j)][u(v)]), p);
    return std::pow(s, 1 / p);
  });
}

// ------------------------------------------------------------------ merging

namespace {

// The weights for the distance from a merged cluster to another cluster h: ai and aj for the
// distances of its two parts to h, b for the distance between the parts, and g for the absolute
// difference of the two distances to h.
struct Coefficients {
  double ai, aj, b, g;
};

// The sizes ni and nj belong to the merging clusters and nh to the third one, as they were before
// the merge. With distances 3 and 7 to h, Single gives 1.5 + 3.5 - 2 = 3, the smaller, and
// Complete gives 5 + 2 = 7, the larger. Average with sizes 1 and 3 gives 0.75 + 5.25 = 6.
Coefficients lanceWilliams(ClusterMethod m, double ni, double nj, double nh) {
  const double nk = ni + nj;
  switch (m) {
    case ClusterMethod::Single: return {0.5, 0.5, 0, -0.5};
    case ClusterMethod::Complete: return {0.5, 0.5, 0, 0.5};
    case ClusterMethod::Average: return {ni / nk, nj / nk, 0, 0};
    case ClusterMethod::Centroid: return {ni / nk, nj / nk, -(ni * nj) / (nk * nk), 0};
    case ClusterMethod::Median: return {0.5, 0.5, -0.25, 0};
    case ClusterMethod::Ward: return {(ni + nh) / (nk + nh), (nj + nh) / (nk + nh), -nh / (nk + nh), 0};
    // The two weights and beta add up to 1, so equal distances stay equal after a merge.
    case ClusterMethod::Flexible: return {(1 - kFlexibleBeta) / 2, (1 - kFlexibleBeta) / 2, kFlexibleBeta, 0};
  }
  return {0.5, 0.5, 0, 0};
}

// The pair of live clusters that the step merges. In the first zeroPairs
// steps a pair at 0 goes first (the last one in search order); else the
// smallest distance, the first pair in search order of equal ones.
Merge closestPair(const SquareMatrix& d, const std::vector<int>& sizes, bool zeroPhase) {
  const int n = d.size();
  Merge best{-1, -1, std::numeric_limits<double>::infinity()};
  // The fallback pair. Nothing compares below infinity when the distances are infinite or not
  // numbers, and best would then stay at -1.
  Merge firstLive{-1, -1, 0};
  bool zeroFound = false;
  for (int i = 0; i + 1 < n; ++i) {
    // Size 0 marks a cluster already absorbed by another. Skipping it here also keeps its -1
    // entries from winning as the smallest distance.
    if (sizes[u(i)] == 0) continue;
    for (int j = i + 1; j < n; ++j) {
      if (sizes[u(j)] == 0) continue;
      const double v = d(i, j);
      if (firstLive.i < 0) firstLive = {i, j, v};
      // A later zero pair replaces an earlier one, and once one is found the branch for ordinary
      // distances is closed. Outside this phase a 0 competes like any other distance, and the
      // strict comparison keeps the first of equal ones.
      if (zeroPhase && v == 0) {
        zeroFound = true;
        best = {i, j, 0};
      } else if (!zeroFound && v < best.height) {
        best = {i, j, v};
      }
    }
  }
  // Distances that compare with nothing (not a number) still leave a pair
  // to merge.
  return best.i >= 0 ? best : firstLive;
}

}  // namespace

// The matrix is taken by value because the merging overwrites it. With n objects there are n - 1
// merges, so a single object gives none. A merged cluster lives on under the lower index of its
// pair, and the other index stays dead.
ClusterTree agglomerate(SquareMatrix d, ClusterMethod method, const std::function<void(const StepView&)>& listStep) {
  const int n = d.size();
  ClusterTree t;
  t.n = n;
  // Zeros are counted in the input matrix, before any merge. The count sets how many of the first
  // steps prefer a pair at 0.
  for (int i = 0; i + 1 < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (d(i, j) == 0) ++t.zeroPairs;
  std::vector<int> sizes(u(n), 1);
  std::vector<std::vector<int>> members(u(n));
  for (int i = 0; i < n; ++i) members[u(i)] = {i};
  for (int step = 1; step < n; ++step) {
    const Merge mg = closestPair(d, sizes, step <= t.zeroPairs);
    // The largest height is tracked over the steps because the last merge need not be the highest:
    // under the centroid and median methods heights can fall.
    t.hMax = std::max(t.hMax, mg.height);
    t.merges.push_back(mg);
    // The callback comes before the update, so the listing shows the matrix and sizes from which
    // this pair was chosen.
    if (listStep) listStep(StepView{step, mg, d, sizes, t.zeroPairs});
    // The update needs the old distances throughout. d(a, b) is set to -1 in the first pass of the
    // loop, while later passes still use it in the formula.
    const SquareMatrix before = d;
    const int a = mg.i, b = mg.j;
    for (int i = 0; i < n; ++i) {
      // Dead clusters and b itself get no new distance. The pass for i = a does calculate a value,
      // but the diagonal assignment below overwrites it.
      if (sizes[u(i)] != 0 && i != b) {
        const Coefficients c = lanceWilliams(method, sizes[u(a)], sizes[u(b)], sizes[u(i)]);
        d(a, i) = ((c.ai * before(a, i) + c.aj * before(b, i)) + c.b * before(a, b)) +
                  c.g * std::fabs(before(a, i) - before(b, i));
      }
      d(i, a) = d(a, i);
      // Row and column b and the diagonal become -1, the mark that stepListing prints as blank.
      d(b, i) = d(i, b) = d(i, i) = d(a, b) = d(b, a) = -1;
    }
    // Appending b's members behind a's keeps each cluster's objects next to each other, so a tree
    // drawn in this order has no crossing lines. Merges (0, 2), (1, 3), (0, 1) give the order 0,
    // 2, 1, 3.
    members[u(a)].insert(members[u(a)].end(), members[u(b)].begin(), members[u(b)].end());
    members[u(b)].clear();
    // The sizes change after the distance loop, whose weights depend on the sizes before the
    // merge.
    sizes[u(a)] += sizes[u(b)];
    sizes[u(b)] = 0;
  }
  // Object 0 can never be the higher index of a pair, so its cluster is never absorbed and ends up
  // holding all the objects.
  if (n > 0) t.order = members[0];
  return t;
}

// -------------------------------------------------------------- the listings

Listing headListing(const ClusterHead& h) {
  Listing L;
  const QString records = QStringLiteral(" 対象記録") + numText(static_cast<long long>(h.firstRec)) + u'～' +
                          numText(static_cast<long long>(h.lastRec));
  const QString items = QStringLiteral(" 対象項目") + h.itemList;
  const QString date = h.when.date().toString(QStringLiteral("MM-dd-yyyy"));
  const QString time = h.when.time().toString(QStringLiteral("HH:mm:ss"));
  const QString kindSpec = QStringLiteral("  距離マトリクス算出方式：") + h.distKind;
  // The distance method is named for raw values alone, as a matrix read from the file was not
  // calculated here.
  L.file << QStringLiteral("クラスタ分析") << QStringLiteral("ﾌｧｲﾙ名:") + h.dataPath << records << items
         << QStringLiteral(" データ種類") +
                (h.matrix ? QStringLiteral("　距離マトリクス") : QStringLiteral("  素点") + kindSpec)
         // the time in the next 14-column print zone
         << date + QString(14 - date.size(), u' ') + time
         << QStringLiteral("　クラスタリング法") + methodName(h.method);
  const QString kindText = h.matrix ? QStringLiteral("　データ種類 距離マトリクス")
                                    : QStringLiteral("　データ種類　素点") + kCrLf + kindSpec;
  L.viewer = kCrLf + QStringLiteral("クラスタ分析") + kCrLf + QStringLiteral("ﾌｧｲﾙ名:") + h.dataPath + kCrLf + date +
             time + kCrLf + records + kCrLf + items + kCrLf + kindText + kCrLf +
             QStringLiteral("　クラスタリング法：") + methodName(h.method) + kCrLf;
  return L;
}

Listing stepListing(const StepView& s) {
  Listing L;
  const int n = s.d.size();
  const Merge& m = s.merge;
  L.file << QString() << QString() << kStars + QStringLiteral(" Step") + printForm(s.step) + u' ' + kStars
         << QString()
         << QStringLiteral(" Minimum dissilarity  O(") + printForm(m.i + 1) + QStringLiteral(")-O(") +
                printForm(m.j + 1) + QStringLiteral(")=") + printForm(m.height);
  L.viewer = kStars + QStringLiteral(" Step") + plainForm(s.step) + u' ' + kStars + kCrLf +
             QStringLiteral(" Minimum dissilarity  O(") + plainForm(m.i + 1) + QStringLiteral(")-O(") +
             plainForm(m.j + 1) + QStringLiteral(")=") + plainForm(m.height) + kCrLf + kCrLf;
  // Columns and rows are the objects' numbers from 1.
  for (int c0 = 2; c0 <= n; c0 += 8) {
    // The matrix is printed in blocks of up to eight columns, starting with object 2 because
    // object 1 has nothing to its left in the upper triangle. Twelve objects give the blocks 2 to
    // 9 and 10 to 12.
    const int c1 = std::min(c0 + 7, n);
    QString heads = QStringLiteral(" n         ");
    for (int c = c0; c <= c1; ++c) heads += objectField(c);
    // Each column takes 8 characters and the row label 10, so a full block is 74 wide.
    const int width = (c1 - c0 + 1) * 8 + 10;
    const QString dashes(width, u'-'), equals(width, u'=');
    L.file << QString() << heads << dashes;
    L.viewer += kCrLf + heads + kCrLf + dashes + kCrLf;
    // Rows below c1 - 1 would be blank throughout this block, since a cell is filled only where
    // its column number is above its row number.
    for (int r = 1; r <= c1 - 1; ++r) {
      QString cells;
      for (int c = c0; c <= c1; ++c) {
        const double v = s.d(r - 1, c - 1);
        // Blank are the lower triangle and diagonal, the entries of absorbed clusters, and a 0
        // once the steps reserved for zero pairs are over. Rows of absorbed clusters still appear,
        // with size 00.
        const bool blank = r >= c || v == -1 || (s.step > s.zeroPairs && v == 0);
        cells += blank ? QString(8, u' ') : pat(v, u"000.000 ");
      }
      const QString size = two(s.sizes[u(r - 1)]);
      L.file << size + objectField(r) + cells;
      L.viewer += size + u' ' + objectField(r) + cells + kCrLf;
    }
    L.file << QString() << QString() << equals << QString();
    L.viewer += kCrLf + equals + kCrLf + kCrLf;
  }
  return L;
}

Listing summaryListing(const ClusterTree& t) {
  Listing L;
  // Steps and object numbers count from 1 in the listing but from 0 in merges, hence the shifts.
  const auto entry = [&](int step) {
    const Merge& m = t.merges[u(step - 1)];
    return QStringLiteral("  ") + two(step) + QStringLiteral("  ：") + objectField(m.i + 1) + QStringLiteral("- O(") +
           two(m.j + 1) + QStringLiteral(") ") + pat(m.height, u"0000.0000");
  };
  L.file << QString() << kSummaryTitle;
  L.viewer = kSummaryTitle + kCrLf;
  // The merges run down two columns. Six objects have 5 merges and h = 3, so the lines pair 1 with
  // 4 and 2 with 5, and 3 stands alone. The test on k + h prevents reading past the last merge.
  const int h = t.n / 2;
  for (int k = 1; k <= h; ++k) {
    const QString left = entry(k);
    QString line = left, shown = left;
    if (k + h <= t.n - 1) {
      // The right column starts at print column 41; a left entry that
      // reaches it keeps one blank before the right one.
      line += QString(std::max(1, 40 - fileColumns(left)), u' ') + entry(k + h);
      shown += entry(k + h);
    }
    L.file << line;
    L.viewer += shown + kCrLf;
  }
  L.viewer += kCrLf;
  return L;
}

// ------------------------------------------------------------------ the run

namespace {

const QString kBlankCell = QStringLiteral("ファイルデータに未記入個所があります");
const QString kBadCell = QStringLiteral("ファイルデータに数字又は.以外のデータが記述されています");

// Reads one marked cell of record rec; false with the message when it is
// blank, not a number or out of range.
bool readCell(const Program& p, const Bytes& row, int64_t rec, int item, double& value, QString& error) {
  const QString t = itemText(p, row, item);
  // Blank is tested before the conversion so that a missing value gets its own message instead of
  // the one for bad characters.
  if (t.trimmed().isEmpty()) {
    error = kBlankCell;
    return false;
  }
  const std::optional<double> v = cellNumber(t);
  if (!v) {
    error = kBadCell;
    return false;
  }
  value = *v;
  // The value has already been stored at this point, so the caller must not use it when the result
  // is false.
  if (!valueInRange(value)) {
    error = tooLargeMessage(rec, item);
    return false;
  }
  return true;
}

// Items beyond the end of the marks count as not marked, so the caller may test any item number.
bool marked(const std::vector<int>& marks, int item) {
  return item >= 0 && u(item) < marks.size() && marks[u(item)] == 1;
}

// The input in the form both readers deliver. The matrix is meant for use only when error is
// empty; distKind stays empty for a ready matrix.
struct Intake {
  QString error;
  SquareMatrix d;
  int64_t first = 0, last = 0;
  QString distKind;
};

QString tooManyObjects() {
  return QStringLiteral("対象（記録）の数が") + numText(static_cast<long long>(kMaxClusterObjects)) +
         QStringLiteral("を超えています。記録の範囲を指定してください");
}

// A distance matrix in the marked block: record r of the block is object r,
// its j-th marked item the distance between objects r and j + 1; the items
// before the r-th are not read.
Intake readMatrix(Program& p, const std::vector<int>& marks) {
  const RecordStore& s = p.store;
  Intake in;
  // A range can be marked backwards, so its ends are put in order first.
  in.first = std::min(s.rangeFirstREC, s.rangeLastREC);
  in.last = std::max(s.rangeFirstREC, s.rangeLastREC);
  const int i0 = std::min(s.rangeFirstItem, s.rangeLastItem), i1 = std::max(s.rangeFirstItem, s.rangeLastItem);
  const int64_t records = in.last - in.first + 1;
  // The records hold the upper triangle without the last object's own row, so there is one object
  // more than there are records.
  if (records + 1 > kMaxClusterObjects) {
    in.error = tooManyObjects();
    return in;
  }
  std::vector<int> items;
  for (int k = i0; k <= i1; ++k)
    if (marked(marks, k)) items.push_back(k);
  // Each record holds its row of the triangle up to the last object: as
  // many marked items as records, or the last objects' distances are
  // missing.
  if (static_cast<int64_t>(items.size()) != records) {
    in.error = QStringLiteral("距離行列の指定項目の数が記録の数と一致しません。範囲の項目がすべて指定されているか確かめてください");
    return in;
  }
  // Three records with three marked items describe four objects. Record 1 gives the distances 1-2,
  // 1-3 and 1-4, record 2 gives 2-3 and 2-4 from its second and third items, and record 3 gives
  // 3-4 from its third.
  const int n = static_cast<int>(records) + 1;
  in.d = SquareMatrix(n);
  Bytes row;
  for (int r = 1; r <= n - 1; ++r) {
    getREC(p, in.first + r - 1, row);
    for (int j = r; j <= n - 1; ++j) {
      double v = 0;
      if (!readCell(p, row, in.first + r - 1, items[u(j - 1)], v, in.error)) return in;
      // Record r is object r, at index r - 1, and marked item j is object j + 1, at index j. Both
      // halves are filled because the merging reads the matrix in both directions.
      in.d(r - 1, j) = in.d(j, r - 1) = v;
    }
  }
  return in;
}

Intake readRaw(Program& p, ClusterRequest& r) {
  const RecordStore& s = p.store;
  Intake in;
  // Without a marked record range the whole file is used, from record 1.
  if (s.rangeMode != 0 && s.rangeFirstREC != 0) {
    in.first = std::min(s.rangeFirstREC, s.rangeLastREC);
    in.last = std::max(s.rangeFirstREC, s.rangeLastREC);
  } else {
    in.first = 1;
    in.last = s.recordCount();
  }
  std::vector<int> items;
  for (int k = 1; k <= s.layout.itemCount; ++k)
    if (marked(r.marks, k)) items.push_back(k);
  // The limits are tested before the loop below, so an oversized selection is refused without
  // reading its records.
  if (in.last - in.first + 1 > kMaxClusterObjects) {
    in.error = tooManyObjects();
    return in;
  }
  if (static_cast<int>(items.size()) > kMaxClusterVariables) {
    in.error = QStringLiteral("変数（指定項目）の数が") + numText(static_cast<long long>(kMaxClusterVariables)) +
               QStringLiteral("を超えています");
    return in;
  }
  ObjectTable x;
  Bytes row;
  for (int64_t rec = in.first; rec <= in.last; ++rec) {
    getREC(p, rec, row);
    std::vector<double> values(items.size());
    for (size_t v = 0; v < items.size(); ++v)
      if (!readCell(p, row, rec, items[v], values[v], in.error)) return in;
    x.push_back(std::move(values));
  }
  // At least three variables and three objects are needed. This is tested after the reading, so a
  // bad cell is reported ahead of a selection that is too small.
  if (items.size() <= 2) {
    in.error = QStringLiteral("変数の数が少なすぎます＞2のこと");
    return in;
  }
  if (x.size() <= 2) {
    in.error = QStringLiteral("データの数が少なすぎます＞2のこと");
    return in;
  }
  in.distKind = distanceKindName(r.distance);
  DistanceResult dr;
  switch (r.distance) {
    case DistanceKind::SquaredEuclid: dr.d = yuk(x); break;
    case DistanceKind::StdSquaredEuclid: dr = stYuk(x); break;
    case DistanceKind::Mahalanobis: dr = maha(x); break;
    case DistanceKind::Minkowski: {
      // The replacement is written into the request itself, so the caller sees the constant really
      // used. Left at 0 it would make mink divide by 0.
      if (Val(r.minkowskiText) == 0) r.minkowskiText = QStringLiteral("1");
      const double e = Val(r.minkowskiText);
      if (e < 0) {
        in.error = QStringLiteral("ミンコフスキー距離の定数には正の数を入力してください");
        return in;
      }
      dr.d = mink(x, e);
      // The constant becomes part of the name, which carries it into the head of the listing.
      in.distKind += QStringLiteral(" 定数=") + r.minkowskiText;
      break;
    }
  }
  if (dr.fault == DistanceResult::Fault::ConstantVariable) {
    // The fault holds a position among the chosen variables, so it is translated back: with items
    // 2, 5 and 7, variable 1 is item 5.
    in.error = QStringLiteral("項目") + numText(static_cast<long long>(items[u(dr.variable)])) +
               QStringLiteral("の値がすべての対象で同じ（分散0）のため、この距離は計算できません");
  } else if (dr.fault == DistanceResult::Fault::Singular) {
    in.error = QStringLiteral("分散共分散行列の逆行列が求められません。同じ内容の項目があるか、項目数が対象数に比べ多すぎます");
  }
  in.d = std::move(dr.d);
  // Values in range still give distances beyond it under a large
  // Minkowski constant: nothing is written then.
  if (in.error.isEmpty())
    for (int a = 0; a < in.d.size() && in.error.isEmpty(); ++a)
      for (int b = 0; b < in.d.size(); ++b)
        if (!std::isfinite(in.d(a, b))) {
          in.error = QStringLiteral("距離が計算できない大きさになりました。データまたはミンコフスキー距離の定数を見直してください");
          break;
        }
  return in;
}

}  // namespace

ClusterOutcome clusterRun(Program& p, ClusterRequest& r) {
  // A value just typed counts, and a later redisplay keeps it.
  saveREC(p);
  ClusterOutcome out;
  Intake in = r.matrix ? readMatrix(p, r.marks) : readRaw(p, r);
  // Input errors end the run before the results file is opened, so a refused run leaves that file
  // alone.
  if (!in.error.isEmpty()) {
    out.error = in.error;
    return out;
  }
  ClusterHead head;
  head.dataPath = p.store.dataPath;
  head.firstRec = in.first;
  head.lastRec = in.last;
  for (int k = 0; u(k) < r.marks.size(); ++k)
    if (marked(r.marks, k)) head.itemList += QString::number(k) + u'/';
  head.matrix = r.matrix;
  head.distKind = in.distKind;
  head.when = localNow();
  head.method = r.method;

  out.path = resultsFilePath(r.folder);
  ResultsFile file(p);
  // A failure to open returns with error still empty, since the user has already been told.
  if (!file.open(out.path, r.fresh)) return out;  // reported
  const auto write = [&](const Listing& l) {
    for (const QString& line : l.file) file.line(line);
    out.viewer += l.viewer;
  };
  write(headListing(head));
  // The first step is listed in any case, as it shows the starting distances. The later ones are
  // listed only when the request asks for the process.
  out.tree = agglomerate(std::move(in.d), r.method, [&](const StepView& s) {
    if (r.processOut || s.step == 1) write(stepListing(s));
  });
  write(summaryListing(out.tree));
  // Whether the block counts as written is known only after closing, so the program's output path
  // moves to this file just when that succeeds. The tree and the viewer text are returned either
  // way.
  out.written = file.close();
  if (out.written) p.store.outPath = out.path;
  return out;
}

}  // namespace vok
