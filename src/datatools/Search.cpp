#include "datatools/Search.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/Clock.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

inline char asciiUpper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch; }

// A quick look at a record's bytes that rules out records in which no cell
// can hold the text, so that the cells of most records are never decoded.
class RecordFilter {
 public:
  RecordFilter(const QString& text, bool caseSensitive) {
    if (text.isEmpty()) return;
    if (caseSensitive) {
      const Bytes b = textToSjis(text);
      // A text that does not survive the round trip is matched on text only.
      if (sjisToText(b) != text) return;
      needle_ = b;
      active_ = true;
      return;
    }
    // Case ignored: only a plain ASCII text can be looked for byte by byte
    // (no other character of the code page upper-cases into ASCII).
    for (QChar ch : text)
      if (ch.unicode() >= 0x80) return;
    needle_ = text.toLatin1().toUpper().toStdString();
    folded_ = true;
    active_ = true;
  }
  // False only when no cell of the record can hold the text.
  bool mayHold(std::string_view rec) const {
    if (!active_) return true;
    if (!folded_) return rec.find(needle_) != std::string_view::npos;
    const size_t n = needle_.size();
    if (rec.size() < n) return false;
    // The first character in either case is looked for with memchr.
    const char up = needle_[0];
    const char lo = (up >= 'A' && up <= 'Z') ? static_cast<char>(up + 32) : up;
    const char* base = rec.data();
    const size_t last = rec.size() - n;
    for (size_t i = 0; i <= last;) {
      const void* a = std::memchr(base + i, up, last - i + 1);
      const void* b = lo == up ? nullptr : std::memchr(base + i, lo, last - i + 1);
      const char* hit = static_cast<const char*>(a);
      if (b && (!hit || static_cast<const char*>(b) < hit)) hit = static_cast<const char*>(b);
      if (!hit) return false;
      const size_t at = static_cast<size_t>(hit - base);
      size_t k = 1;
      while (k < n && asciiUpper(base[at + k]) == needle_[k]) ++k;
      if (k == n) return true;
      i = at + 1;
    }
    return false;
  }

 private:
  Bytes needle_;
  bool active_ = false, folded_ = false;
};

void remember(Program& p, SearchCycle& c, const QString& text, const SearchConditions& cond, bool backward) {
  c.haveLast = true;
  c.text = text;
  c.cond = cond;
  c.backward = backward;
  c.file = p.store.dataPath;
  c.leftRec = p.store.curREC;
  c.leftItem = p.store.curItem;
}

}  // namespace

bool searchCellMatches(const QString& cellText, const QString& text, const SearchConditions& c) {
  QString cell = trimHalfBlanks(cellText);
  QString t = text;
  if (!c.caseSensitive) {
    cell = trimHalfBlanks(cell.toUpper());
    t = t.toUpper();
  }
  if (c.equals) return cell == t;
  // A part of the cell: the empty text is found in any cell that holds
  // something.
  return t.isEmpty() ? !cell.isEmpty() : cell.contains(t);
}

void checkSearchCycle(Program& p, SearchCycle& c, const QString& text, const SearchConditions& cond, bool backward) {
  const RecordStore& s = p.store;
  if (!c.haveLast || c.text != text || !(c.cond == cond) || c.backward != backward || c.file != s.dataPath ||
      c.leftRec != s.curREC || c.leftItem != s.curItem)
    c.disarm();
  if (c.armed && (c.firstRec < 1 || c.firstRec > s.recordCount() || c.firstItem < 0 || c.firstItem > s.layout.itemCount))
    c.disarm();
}

SearchEnd runSearch(Program& p, SearchCycle& c, const QString& text, bool backward, const SearchRun& run) {
  RecordStore& s = p.store;
  const int itemCount = s.layout.itemCount;
  SearchConditions cond = run.conditions ? run.conditions() : SearchConditions{};
  if (!cond.allItems && (cond.item < 0 || cond.item > itemCount)) return SearchEnd::Invalid;
  const int64_t count = s.recordCount();
  auto finish = [&](int64_t rec, int item, SearchEnd end) {
    placeCursor(p, rec, RecordRule::AtLeastFirst);
    s.curItem = item;
    remember(p, c, text, cond, backward);
    return end;
  };
  if (count <= 0) {
    c.disarm();
    return finish(s.curREC, s.curItem, SearchEnd::Done);
  }
  if (!c.armed) {
    c.armed = true;
    c.firstRec = s.curREC;
    c.firstItem = s.curItem;
    c.visited = 0;
  }

  // The first step away from the cursor's cell.
  int64_t rec = s.curREC;
  int item = std::clamp(s.curItem, 0, itemCount);
  if (!backward) {
    if (!cond.allItems) {
      ++rec;
    } else if (++item > itemCount) {
      item = 0;
      ++rec;
    }
    if (rec > count || rec < 1) rec = 1;
  } else {
    if (!cond.allItems) {
      --rec;
    } else if (--item < 0) {
      item = itemCount;
      --rec;
    }
    if (rec < 1 || rec > count) rec = count;
  }

  const RecordFilter exactFilter(text, true), foldedFilter(text, false);
  // The records are looked at where the file's read-ahead holds them; the
  // working record is given the one the search ends on.
  const int recLen = recordLength(p, s.file1);
  Bytes spare;
  std::string_view view;
  auto readRow = [&] {
    if (!s.file1.viewBlock(rec, recLen, view, spare)) {
      spare.assign(static_cast<size_t>(s.recLen), ' ');
      view = spare;
    }
  };
  Bytes& row = s.recBuf(0);
  auto end = [&](int i, SearchEnd e) {
    row.assign(view);
    return finish(rec, i, e);
  };
  // The clock is read once per block of records. The stop and the
  // conditions change only while the event loop runs, so they are read
  // when it has run.
  constexpr int kRecordsPerClock = 256;
  int sinceClock = kRecordsPerClock;
  double lastYield = -1e300;
  int64_t total = 0;
  for (;;) {
    readRow();
    if (++sinceClock >= kRecordsPerClock) {
      sinceClock = 0;
      const double now = clockSeconds();
      if (now - lastYield >= 0.05) {
        lastYield = now;
        if (run.progress) run.progress(rec, count);
        p.processEvents();
        readRow();  // the event loop may have read other records through the file
        if (run.stopRequested && run.stopRequested()) return end(item, SearchEnd::Stopped);
        if (run.conditions) cond = run.conditions();
        if (!cond.allItems && (cond.item < 0 || cond.item > itemCount)) return end(item, SearchEnd::Invalid);
        total = cond.allItems ? count * (itemCount + 1) : count;
      }
    }
    const bool mayHold = (cond.caseSensitive ? exactFilter : foldedFilter).mayHold(view);
    if (mayHold) row.assign(view);

    int from = cond.allItems ? item : cond.item, to = cond.allItems ? (backward ? 0 : itemCount) : cond.item;
    const int step = backward ? -1 : 1;
    // A record without a hit that ends no cycle is passed over whole.
    const int cells = (to - from) * step + 1;
    if (!mayHold && rec != c.firstRec && c.visited + cells < total) {
      c.visited += cells;
    } else {
      for (int i = from;; i += step) {
        if (mayHold && searchCellMatches(itemText(p, row, i), text, cond)) {
          // One item: every hit starts a new cycle; all items: only a hit
          // on the start cell, so that further presses cover the rest.
          if (!cond.allItems || (rec == c.firstRec && i == c.firstItem)) c.disarm();
          return end(i, SearchEnd::Hit);
        }
        ++c.visited;
        if ((rec == c.firstRec && (!cond.allItems || i == c.firstItem)) || c.visited >= total) {
          c.disarm();
          return end(i, SearchEnd::Done);
        }
        if (i == to) break;
      }
    }

    if (!backward) {
      item = 0;
      if (++rec > count) rec = 1;
    } else {
      item = itemCount;
      if (--rec < 1) rec = count;
    }
  }
}

QString searchEndMessage(bool backward, bool allItems, int item) {
  const QString head = backward ? QStringLiteral("｢前方検索終了｣") : QStringLiteral("｢後方検索終了｣");
  return allItems ? head + QStringLiteral("全項目について検索しました")
                  : head + QStringLiteral("項目") + numText(static_cast<long long>(item)) + QStringLiteral("について検索しました");
}

}  // namespace vok
