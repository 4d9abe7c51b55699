// The viewer's text matched to the lines it was read with: equal lines in
// order, as many as there can be where the text was edited in a few
// places, and every line left unique where it was edited in many.
#include <gtest/gtest.h>

#include <random>

#include "stats/ViewerLines.h"

namespace vok::test {
namespace {

// The length of a longest common run of lines, by the table.
int commonRun(const QStringList& a, const QStringList& b) {
  std::vector<std::vector<int>> t(static_cast<size_t>(a.size()) + 1, std::vector<int>(static_cast<size_t>(b.size()) + 1, 0));
  for (qsizetype x = a.size() - 1; x >= 0; --x)
    for (qsizetype y = b.size() - 1; y >= 0; --y) {
      const auto i = static_cast<size_t>(x), j = static_cast<size_t>(y);
      t[i][j] = a[x] == b[y] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    }
  return t[0][0];
}

// The pairs are equal lines, in order; the number of them.
int checkedPairs(const QStringList& a, const QStringList& b, const std::vector<int>& at) {
  EXPECT_EQ(at.size(), static_cast<size_t>(b.size()));
  int pairs = 0, last = -1;
  for (qsizetype y = 0; y < b.size() && y < static_cast<qsizetype>(at.size()); ++y) {
    const int x = at[static_cast<size_t>(y)];
    if (x < 0) continue;
    EXPECT_GT(x, last) << "line " << y;
    EXPECT_LT(x, a.size());
    if (x < a.size()) EXPECT_EQ(a[x], b[y]) << "line " << y;
    last = x;
    ++pairs;
  }
  return pairs;
}

TEST(ViewerLines, AFewEditsKeepALongestRunOfEqualLines) {
  // Few kinds of line, so that equal lines stand in many places.
  const QStringList kinds = {QString(), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  std::mt19937 rng(20261216);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 500; ++round) {
    QStringList a;
    for (int i = pick(25); i > 0; --i) a.append(kinds[pick(4)]);
    QStringList b = a;
    for (int e = pick(6); e > 0; --e) {
      const int at = pick(static_cast<int>(b.size()) + 1);
      switch (pick(3)) {
        case 0:
          b.insert(at, kinds[pick(4)]);
          break;
        case 1:
          if (at < b.size()) b.removeAt(at);
          break;
        default:
          if (at < b.size()) b[at] = kinds[pick(4)];
      }
    }
    SCOPED_TRACE(("[" + a.join(u'|') + "] -> [" + b.join(u'|') + "]").toStdString());
    EXPECT_EQ(checkedPairs(a, b, matchLines(a, b)), commonRun(a, b));
  }
}

TEST(ViewerLines, ManyEditsStillKeepEveryUniqueLine) {
  QStringList a, b;
  int unchanged = 0;
  for (int i = 0; i < 20000; ++i) {
    const QString line = QStringLiteral("line %1").arg(i);
    a.append(line);
    if (i % 7 == 3) continue;  // removed
    if (i % 4 == 1) {
      b.append(QStringLiteral("edited %1").arg(i));
      continue;
    }
    if (i % 9 == 5) b.append(QStringLiteral("new %1").arg(i));
    b.append(line);
    ++unchanged;
  }
  EXPECT_EQ(checkedPairs(a, b, matchLines(a, b)), unchanged);
}

}  // namespace
}  // namespace vok::test
