#include "stats/ViewerLines.h"

#include <QHash>
#include <algorithm>
#include <cstdint>

namespace vok {
namespace {

// The most steps the exact match takes over the lines that differ: some
// tenths of a second. A text edited in many more places than it allows is
// matched by its lines equal in both, which finds the same lines unless
// equal lines stand in more than one place.
constexpr int64_t kMatchSteps = int64_t{1} << 27;
constexpr int64_t kMostRounds = 1024;

// The longest common run of a and b (Myers' difference by edit distance),
// as matched pairs into at; false, with nothing matched, when it needs
// more than kMatchSteps.
bool exactMatch(const std::vector<int>& a, const std::vector<int>& b, std::vector<int>& at) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  const int64_t span = int64_t{n} + m;
  // The rounds kept take some most² numbers: 4 MiB at most.
  const int most = static_cast<int>(std::min({span, kMatchSteps / std::max<int64_t>(span, 1) + 1, kMostRounds}));
  // v[k] is the furthest x on diagonal k = x - y; each round's values are
  // kept (k from -d to d) to walk back along the path found.
  std::vector<int> v(static_cast<size_t>(2 * most + 3), 0);
  const auto furthest = [&](int k) -> int& { return v[static_cast<size_t>(k + most + 1)]; };
  std::vector<std::vector<int>> rounds;
  for (int d = 0; d <= most; ++d) {
    for (int k = -d; k <= d; k += 2) {
      int x = (k == -d || (k != d && furthest(k - 1) < furthest(k + 1))) ? furthest(k + 1) : furthest(k - 1) + 1;
      int y = x - k;
      while (x < n && y < m && a[static_cast<size_t>(x)] == b[static_cast<size_t>(y)]) ++x, ++y;
      furthest(k) = x;
      if (x < n || y < m) continue;
      // Back from the end: each round's step, then its run of equal lines.
      for (int e = d; e > 0; --e) {
        const std::vector<int>& prev = rounds[static_cast<size_t>(e - 1)];
        const auto before = [&](int kk) { return prev[static_cast<size_t>(kk + e - 1)]; };
        const int kk = x - y;
        const bool down = kk == -e || (kk != e && before(kk - 1) < before(kk + 1));
        const int pk = down ? kk + 1 : kk - 1;
        const int px = before(pk), py = px - pk;
        const int runFrom = down ? px : px + 1;
        while (x > runFrom) {
          --x, --y;
          at[static_cast<size_t>(y)] = x;
        }
        x = px, y = py;
      }
      while (x > 0 && y > 0) {
        --x, --y;
        at[static_cast<size_t>(y)] = x;
      }
      return true;
    }
    rounds.emplace_back(v.begin() + (most + 1 - d), v.begin() + (most + 2 + d));
  }
  return false;
}

// The lines equal in both, in order: each line of b takes the next unused
// equal line of a, and of those the longest rising run stays.
void equalLinesMatch(const std::vector<int>& a, const std::vector<int>& b, std::vector<int>& at) {
  QHash<int, std::vector<int>> where;
  for (int x = static_cast<int>(a.size()) - 1; x >= 0; --x) where[a[static_cast<size_t>(x)]].push_back(x);
  std::vector<int> cand(b.size(), -1);
  for (size_t y = 0; y < b.size(); ++y) {
    auto it = where.find(b[y]);
    if (it == where.end() || it->empty()) continue;
    cand[y] = it->back();
    it->pop_back();
  }
  // Patience: tails[l] ends the best rising run of length l + 1.
  std::vector<int> tails, prev(b.size(), -1);
  for (int y = 0; y < static_cast<int>(b.size()); ++y) {
    const int x = cand[static_cast<size_t>(y)];
    if (x < 0) continue;
    const auto pos = std::lower_bound(tails.begin(), tails.end(), x,
                                      [&](int t, int v) { return cand[static_cast<size_t>(t)] < v; });
    if (pos != tails.begin()) prev[static_cast<size_t>(y)] = *(pos - 1);
    if (pos == tails.end())
      tails.push_back(y);
    else
      *pos = y;
  }
  for (int y = tails.empty() ? -1 : tails.back(); y >= 0; y = prev[static_cast<size_t>(y)])
    at[static_cast<size_t>(y)] = cand[static_cast<size_t>(y)];
}

// The first character of text, encoded as bytes, that CP932 has not (it
// became "?"); "" when there is none. U+FFFD aside: see ViewerSave.
QString unwritableIn(const QString& text, const Bytes& bytes) {
  // "?" is never the second byte of a double-byte character.
  if (std::count(bytes.begin(), bytes.end(), '?') == text.count(u'?')) return {};
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString c = text.mid(i, n);
    i += n;
    if (c != QStringLiteral("?") && c != QChar(0xFFFD) && textToSjis(c) == "?") return c;
  }
  return {};
}

// The save along the match at: for each line of now, the line of was it
// stands for, or -1.
ViewerSave saveAlong(const ViewerLines& was, const QStringList& now, const std::vector<int>& at) {
  const int n = static_cast<int>(was.bytes.size()), m = static_cast<int>(now.size());
  ViewerSave s;
  ViewerLines& left = s.left;
  left.shown = now;
  std::vector<bool> kept(static_cast<size_t>(n), false);
  int nextWas = 0;  // the line of was after the last one kept
  for (int y = 0; y < m;) {
    const int x = at[static_cast<size_t>(y)];
    if (x >= 0) {
      kept[static_cast<size_t>(x)] = true;
      left.bytes.push_back(was.bytes[static_cast<size_t>(x)]);
      left.ends.push_back(was.ends[static_cast<size_t>(x)]);
      nextWas = x + 1;
      ++y;
      continue;
    }
    // A run of new lines up to the next kept line: lines edited in place
    // when it replaces as many lines, and they keep their ends.
    int z = y;
    while (z < m && at[static_cast<size_t>(z)] < 0) ++z;
    const int upto = z < m ? at[static_cast<size_t>(z)] : n;
    const bool inPlace = upto - nextWas == z - y;
    for (int i = y; i < z; ++i) {
      left.bytes.push_back(textToSjis(now[i]));
      left.ends.push_back(inPlace ? was.ends[static_cast<size_t>(nextWas + i - y)] : Bytes());
      if (s.unwritableLine < 0) {
        s.unwritable = unwritableIn(now[i], left.bytes.back());
        if (!s.unwritable.isEmpty()) s.unwritableLine = i;
      }
    }
    y = z;
  }
  for (int y = 0; y < m; ++y) {
    Bytes& end = left.ends[static_cast<size_t>(y)];
    if (y == m - 1)
      end.clear();
    else if (end.empty())
      end = "\r\n";
  }
  for (const int j : was.unshown) {
    if (kept[static_cast<size_t>(j)]) continue;
    s.lostLine = j;
    break;
  }
  size_t size = 0;
  for (int y = 0; y < m; ++y) size += left.bytes[static_cast<size_t>(y)].size() + left.ends[static_cast<size_t>(y)].size();
  s.bytes.reserve(size);
  for (int y = 0; y < m; ++y) s.bytes.append(left.bytes[static_cast<size_t>(y)]).append(left.ends[static_cast<size_t>(y)]);
  // A kept line the viewer could not show stays one; a written one gives
  // back its text (U+FFFD written as "?" is shown as it was).
  for (int y = 0; y < m; ++y) {
    const int x = at[static_cast<size_t>(y)];
    if (x >= 0 && std::binary_search(was.unshown.begin(), was.unshown.end(), x)) left.unshown.push_back(y);
  }
  return s;
}

// Some lines of was show the same text but hold other bytes or line ends:
// which of them a line of the text stands for changes what is written.
bool twinsDiffer(const ViewerLines& was) {
  QHash<QStringView, size_t> first;
  for (size_t j = 0; j < was.bytes.size(); ++j) {
    const QStringView text(was.shown[static_cast<qsizetype>(j)]);
    const auto it = first.constFind(text);
    if (it == first.cend())
      first.insert(text, j);
    else if (was.bytes[*it] != was.bytes[j] || was.ends[*it] != was.ends[j])
      return true;
  }
  return false;
}

// The match taken from the end: of the equal lines it could keep, the
// latest.
std::vector<int> matchFromTheEnd(const QStringList& before, const QStringList& after) {
  const qsizetype n = before.size(), m = after.size();
  const std::vector<int> back =
      matchLines(QStringList(before.rbegin(), before.rend()), QStringList(after.rbegin(), after.rend()));
  std::vector<int> at(static_cast<size_t>(m), -1);
  for (qsizetype y = 0; y < m; ++y)
    if (const int x = back[static_cast<size_t>(m - 1 - y)]; x >= 0)
      at[static_cast<size_t>(y)] = static_cast<int>(n - 1 - x);
  return at;
}

}  // namespace

ViewerLines splitViewerLines(std::string_view bytes) {
  ViewerLines l;
  size_t from = 0;
  for (size_t i = 0;; ++i) {
    if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
    l.bytes.emplace_back(bytes.substr(from, i - from));
    if (i == bytes.size()) {
      l.ends.emplace_back();
      break;
    }
    const size_t end = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
    l.ends.emplace_back(bytes.substr(i, end));
    i += end - 1;
    from = i + 1;
  }
  l.shown.reserve(static_cast<qsizetype>(l.bytes.size()));
  for (const Bytes& b : l.bytes) l.shown.append(sjisToText(b));
  return l;
}

void takeShownLines(ViewerLines& lines, const QStringList& shown) {
  lines.unshown.clear();
  const bool sameCount = shown.size() == static_cast<qsizetype>(lines.bytes.size());
  for (size_t j = 0; j < lines.bytes.size(); ++j)
    if (!sameCount || textToSjis(shown[static_cast<qsizetype>(j)]) != lines.bytes[j]) lines.unshown.push_back(static_cast<int>(j));
  // Lines that came out other than they went in are matched as decoded,
  // so that every line stands in the text compared at a save.
  if (sameCount) lines.shown = shown;
}

std::vector<int> matchLines(const QStringList& before, const QStringList& after) {
  const qsizetype n = before.size(), m = after.size();
  std::vector<int> at(static_cast<size_t>(m), -1);
  qsizetype head = 0;
  while (head < n && head < m && before[head] == after[head]) {
    at[static_cast<size_t>(head)] = static_cast<int>(head);
    ++head;
  }
  qsizetype tail = 0;
  while (tail < n - head && tail < m - head && before[n - 1 - tail] == after[m - 1 - tail]) {
    at[static_cast<size_t>(m - 1 - tail)] = static_cast<int>(n - 1 - tail);
    ++tail;
  }
  if (head + tail == n || head + tail == m) return at;
  // The lines between, as numbers: equal lines, equal numbers.
  QHash<QStringView, int> ids;
  const auto number = [&](const QString& s) {
    auto it = ids.constFind(QStringView(s));
    if (it == ids.cend()) it = ids.insert(QStringView(s), static_cast<int>(ids.size()));
    return *it;
  };
  std::vector<int> a, b;
  for (qsizetype x = head; x < n - tail; ++x) a.push_back(number(before[x]));
  for (qsizetype y = head; y < m - tail; ++y) b.push_back(number(after[y]));
  std::vector<int> mid(b.size(), -1);
  if (!exactMatch(a, b, mid)) equalLinesMatch(a, b, mid);
  for (size_t y = 0; y < mid.size(); ++y)
    if (mid[y] >= 0) at[static_cast<size_t>(head) + y] = mid[y] + static_cast<int>(head);
  return at;
}

ViewerSave viewerSave(const ViewerLines& was, const QStringList& now) {
  ViewerSave s = saveAlong(was, now, matchLines(was.shown, now));
  if (!twinsDiffer(was)) return s;
  const ViewerSave other = saveAlong(was, now, matchFromTheEnd(was.shown, now));
  for (size_t y = 0; y < s.left.bytes.size(); ++y)
    if (s.left.bytes[y] != other.left.bytes[y] || s.left.ends[y] != other.left.ends[y]) {
      s.unsureLine = static_cast<int>(y);
      break;
    }
  return s;
}

}  // namespace vok
