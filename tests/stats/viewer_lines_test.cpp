// The viewer's text matched to the lines it was read with: equal lines in
// order, as many as there can be where the text was edited in a few
// places, and every line left unique where it was edited in many. What a
// save writes where lines that show the same text hold other bytes, and
// where the text holds a character CP932 has not.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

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


// Lines that show the same text: a save that keeps them is written only
// where the text tells which of them stays (equal bytes and ends, or none
// removed or added among them); else the line where the choice shows is
// named. A character CP932 has not is named with its line, never written
// as "?" unsaid.
TEST(ViewerLines, WhatASaveWritesOfLinesThatShowTheSameText) {
  const std::string because = "\x81\xe6", because2 = "\x87\x9a";  // one character, two codes
  struct Case {
    const char* name;
    std::string file;
    std::function<void(QStringList&)> edit;
    std::string written;  // "" when the save cannot tell
    int unsure;
  };
  const Case cases[] = {
      {"the second of lines with other ends removed", "X\nX\r\nX\rZ\r\nX\nX\r\n", [](QStringList& t) { t.removeAt(1); },
       "", 0},
      {"the first of a character's two codes removed", because + "\r\n" + because2 + "\r\nB\r\n",
       [](QStringList& t) { t.removeAt(0); }, "", 0},
      {"one of lines equal to their bytes removed", "X\r\nX\r\nX\r\n", [](QStringList& t) { t.removeAt(1); },
       "X\r\nX\r\n", -1},
      {"another line edited between them", "X\nY\r\nX\r\n", [](QStringList& t) { t[1] = QStringLiteral("W"); },
       "X\nW\r\nX\r\n", -1},
      {"a line added after them", "X\nX\r\n", [](QStringList& t) { t.insert(2, QStringLiteral("Y")); },
       "X\nX\r\nY\r\n", -1},
      {"nothing edited", "X\nX\r\nX\rZ", [](QStringList&) {}, "X\nX\r\nX\rZ", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewerLines was = splitViewerLines(c.file);
    QStringList now = was.shown;
    c.edit(now);
    const ViewerSave s = viewerSave(was, now);
    EXPECT_EQ(s.unsureLine, c.unsure);
    if (c.unsure < 0) EXPECT_EQ(s.bytes, c.written);
    EXPECT_EQ(s.unwritableLine, -1);
  }

  struct Typed {
    const char* name;
    QString line;
    int at;          // the line named; -1 when written
    QString named;   // the character named
  };
  const Typed typed[] = {
      {"a Hangul syllable", QStringLiteral("ab\uD55Ccd"), 1, QStringLiteral("\uD55C")},
      {"a character beyond 16 bits", QStringLiteral("a\U0001F600"), 1, QStringLiteral("\U0001F600")},
      {"a question mark of its own", QStringLiteral("why?"), -1, QString()},
      {"the mark of bytes not shown", QStringLiteral("x\uFFFDy"), -1, QString()},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.name);
    const ViewerLines was = splitViewerLines("first\r\nsecond\r\n");
    QStringList now = was.shown;
    now[1] = t.line;
    const ViewerSave s = viewerSave(was, now);
    EXPECT_EQ(s.unwritableLine, t.at);
    EXPECT_EQ(s.unwritable, t.named);
  }
}

}  // namespace
}  // namespace vok::test
