#include "store/MultiSort.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>

#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/Sort.h"
#include "store/SortRuns.h"

namespace vok {
namespace {

// Runs at most: each holds a work file open while they merge.
constexpr size_t kMaxRuns = 256;

// What the sort compares of one key of one record: its first eight code
// units as two numbers (zero past its end), its length, where its leading
// blanks end and its trailing blanks begin; the record's row in the stretch.
struct KeyHead {
  uint64_t p0, p1;
  uint32_t row;
  uint16_t len, lo, hi;
};

uint64_t packUnits(const uint16_t* u, size_t from, size_t n) {
  uint64_t v = 0;
  for (size_t k = from; k < from + 4; ++k) v = v << 16 | (k < n ? u[k] : 0);
  return v;
}

// One key of every record of the stretch, extracted once: its code units
// (width a record; only the first len of them are ever read, so the array
// is not cleared: a million keys of a wide item would cost more to zero
// than to fill) and its head.
struct KeyColumn {
  size_t start = 0, width = 0;
  bool ascending = true;
  std::unique_ptr<uint16_t[]> unit;
  std::vector<KeyHead> head;

  void reserve(size_t count) {
    unit.reset(new uint16_t[std::max<size_t>(1, count * width)]);
    head.reserve(count);
  }
  void add(const char* rec) {
    const size_t row = head.size();
    uint16_t* u = unit.get() + row * width;
    const size_t n = sortKeyUnits(std::string_view(rec + start, width), u, width);
    size_t a = 0, b = n;
    while (a < b && u[a] == u' ') ++a;
    while (b > a && u[b - 1] == u' ') --b;
    head.push_back({packUnits(u, 0, n), packUnits(u, 4, n), static_cast<uint32_t>(row), static_cast<uint16_t>(n),
                    static_cast<uint16_t>(a), static_cast<uint16_t>(b)});
  }
  const uint16_t* at(uint32_t row) const { return unit.get() + static_cast<size_t>(row) * width; }

  // <0, 0, >0 as key x sorts before, with, after key y (ascending).
  int compare(const KeyHead& x, const KeyHead& y) const {
    if (x.p0 != y.p0) return x.p0 < y.p0 ? -1 : 1;
    if (x.p1 != y.p1) return x.p1 < y.p1 ? -1 : 1;
    // The first eight units agree. Two texts of one length whose blanks
    // begin at the same place within them are the same text.
    if (x.len == y.len && x.hi == y.hi && x.hi <= 8) return 0;
    const size_t n = std::min(x.len, y.len);
    const uint16_t *a = at(x.row), *b = at(y.row);
    for (size_t k = std::min<size_t>(8, n); k < n; ++k)
      if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
    return static_cast<int>(x.len) - static_cast<int>(y.len);
  }
  bool before(const KeyHead& x, const KeyHead& y) const {
    const int c = compare(x, y);
    return ascending ? c < 0 : c > 0;
  }
  // Run test: the texts without their outer blanks are the same.
  bool sameTrimmed(uint32_t x, uint32_t y) const {
    const KeyHead &hx = head[x], &hy = head[y];
    if (hx.len == hy.len && hx.lo == hy.lo && hx.hi == hy.hi) {
      // Blanks at the same places: the same texts with or without them,
      // and any difference lies between them.
      if (hx.p0 != hy.p0 || hx.p1 != hy.p1) return false;
      return hx.hi <= 8 || std::equal(at(x) + 8, at(x) + hx.hi, at(y) + 8);
    }
    const size_t nx = hx.hi - hx.lo, ny = hy.hi - hy.lo;
    return nx == ny && std::equal(at(x) + hx.lo, at(x) + hx.hi, at(y) + hy.lo);
  }
};

// The stretch first..last with its keys, and the records themselves when
// they fit the sort's memory budget.
struct KeyedRange {
  int64_t first = 0, count = 0;
  std::vector<KeyColumn> keys;
  std::string records;  // empty: read again in runs when written
  std::vector<uint32_t> order;

  SortEnd load(Program& p, int64_t a, int64_t b, const std::vector<SortKey>& ks, StopCheck& stop) {
    const RecordStore& s = p.store;
    const size_t recLen = static_cast<size_t>(s.recLen);
    first = a;
    count = b - a + 1;
    for (const SortKey& k : ks) {
      KeyColumn c;
      c.start = restructure::startOf(s.layout, k.item);
      c.width = restructure::widthOf(s.layout, k.item);
      c.ascending = k.ascending;
      c.reserve(static_cast<size_t>(count));
      keys.push_back(std::move(c));
    }
    const bool keep = static_cast<uint64_t>(count) * recLen <= sortMemoryBudget();
    if (keep) records.reserve(static_cast<size_t>(count) * recLen);
    RecordReader rd(s.file1, s.recLen, a);
    for (int64_t i = 0; i < count; ++i) {
      if (stop()) return SortEnd::Stopped;
      const char* rec = rd.next();
      if (!rec) return SortEnd::Failed;
      for (KeyColumn& c : keys) c.add(rec);
      if (keep) records.append(rec, recLen);
    }
    order.resize(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0u);
    return SortEnd::Sorted;
  }

  // Orders positions from..to of order by key c, ties in their present order.
  void sortStretch(size_t from, size_t to, const KeyColumn& c, std::vector<KeyHead>& buf) {
    buf.clear();
    for (size_t k = from; k <= to; ++k) buf.push_back(c.head[order[k]]);
    std::stable_sort(buf.begin(), buf.end(), [&c](const KeyHead& x, const KeyHead& y) { return c.before(x, y); });
    for (size_t k = from; k <= to; ++k) order[k] = buf[k - from].row;
  }

  // Every later key orders the runs of records whose earlier keys agree
  // (without their outer blanks) with the run's first record. Agreement is
  // an equivalence, so a run ends where a record differs from the one
  // before it in some earlier key; the ends found for one key hold for
  // every later one.
  SortEnd sort(StopCheck& stop) {
    if (order.size() < 2) return SortEnd::Sorted;
    std::vector<KeyHead> buf;
    buf.reserve(order.size());
    sortStretch(0, order.size() - 1, keys[0], buf);
    std::vector<uint8_t> starts(order.size(), 0);  // 1 where a run begins
    starts[0] = 1;
    for (size_t k = 1; k < keys.size(); ++k) {
      const KeyColumn& prev = keys[k - 1];
      for (size_t r = 1; r < order.size(); ++r)
        if (!starts[r] && !prev.sameTrimmed(order[r - 1], order[r])) starts[r] = 1;
      for (size_t from = 0; from < order.size();) {
        if (stop()) return SortEnd::Stopped;
        size_t to = from + 1;
        while (to < order.size() && !starts[to]) ++to;
        if (to - from > 1) sortStretch(from, to - 1, keys[k], buf);
        from = to;
      }
    }
    return SortEnd::Sorted;
  }

  bool moved() const {
    for (size_t k = 0; k < order.size(); ++k)
      if (order[k] != k) return true;
    return false;
  }

  // Appends the stretch in its new order to the rewrite. err: the errno of
  // a failed work file.
  bool write(FileRewrite& rw, const RecFile& f, const std::string& folder, size_t recLen, StopCheck& stop,
             bool& stopped, int& err) const {
    if (records.empty()) return writeByRuns(rw, f, folder, recLen, stop, stopped, err);
    for (uint32_t i : order) {
      if (stop()) {
        stopped = true;
        return false;
      }
      if (!rw.append(std::string_view(records.data() + static_cast<size_t>(i) * recLen, recLen))) return false;
    }
    return true;
  }

  // Records past the budget: the stretch is read again in order, a run of
  // records that fit at a time; each run goes to a work file in the new
  // order of its records, and the merge takes every record from the run
  // that holds it.
  bool writeByRuns(FileRewrite& rw, const RecFile& f, const std::string& folder, size_t recLen, StopCheck& stop,
                   bool& stopped, int& err) const {
    const size_t n = order.size();
    size_t per = std::max<size_t>(1, sortMemoryBudget() / recLen);
    if ((n + per - 1) / per > kMaxRuns) per = (n + kMaxRuns - 1) / kMaxRuns;
    const size_t nRuns = (n + per - 1) / per;
    // The new order grouped by run: run r's records are seq[at[r]..at[r + 1]).
    std::vector<size_t> at(nRuns + 1, 0);
    for (uint32_t i : order) ++at[i / per + 1];
    for (size_t r = 0; r < nRuns; ++r) at[r + 1] += at[r];
    std::vector<uint32_t> seq(n);
    {
      std::vector<size_t> put(at.begin(), at.end() - 1);
      for (uint32_t i : order) seq[put[i / per]++] = i;
    }
    auto halt = [&] {
      stopped = stop();
      return stopped;
    };
    std::vector<std::unique_ptr<RunFile>> runs;
    {
      RecordReader rd(f, static_cast<int>(recLen), first);
      std::string held(std::min(n, per) * recLen, ' ');
      for (size_t r = 0; r < nRuns; ++r) {
        const size_t base = r * per, m = std::min(per, n - base);
        for (size_t k = 0; k < m; ++k) {
          if (halt()) return false;
          const char* rec = rd.next();
          if (!rec) return false;
          std::memcpy(held.data() + k * recLen, rec, recLen);
        }
        auto run = std::make_unique<RunFile>(folder, recLen);
        for (size_t k = at[r]; run->ok() && k < at[r + 1]; ++k) {
          if (halt()) return false;
          run->put(seq[k], held.data() + (seq[k] - base) * recLen);
        }
        if (!run->ok() || !run->flush(true)) {
          err = run->error();
          return false;
        }
        runs.push_back(std::move(run));
      }
    }
    std::vector<std::unique_ptr<RunCursor>> rd;
    const size_t buf = std::max(recLen + 8, sortMemoryBudget() / (nRuns + 1));
    for (const auto& run : runs) rd.push_back(std::make_unique<RunCursor>(*run, buf));
    for (uint32_t i : order) {
      if (halt()) return false;
      RunCursor& c = *rd[i / per];
      if (!c.next() || !rw.append(std::string_view(c.record(), recLen))) return false;
    }
    return true;
  }
};

// The stretch in order and cut to the file; false when it holds no record.
bool clampStretch(const Program& p, int64_t& first, int64_t& last) {
  if (first > last) std::swap(first, last);
  first = std::max<int64_t>(first, 1);
  last = std::min(last, p.store.recordCount());
  return first <= last;
}

bool validKeys(const Program& p, const std::vector<SortKey>& keys) {
  if (keys.empty()) return false;
  for (const SortKey& k : keys)
    if (k.item < 0 || k.item > p.store.layout.itemCount) return false;
  return true;
}

}  // namespace

SortEnd multiKeyOrder(Program& p, int64_t first, int64_t last, const std::vector<SortKey>& keys,
                      std::vector<int64_t>& order) {
  order.clear();
  p.store.recLen = 256 * p.store.recClass;
  if (!validKeys(p, keys)) return SortEnd::Failed;
  if (!clampStretch(p, first, last)) return SortEnd::Sorted;
  StopCheck stop(p);
  KeyedRange r;
  SortEnd e = r.load(p, first, last, keys, stop);
  if (e == SortEnd::Sorted) e = r.sort(stop);
  if (e != SortEnd::Sorted) return e;
  order.reserve(r.order.size());
  for (uint32_t i : r.order) order.push_back(first + i);
  return SortEnd::Sorted;
}

SortEnd multiSortInPlace(Program& p, int64_t first, int64_t last, const std::vector<SortKey>& keys) {
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  if (!validKeys(p, keys)) return SortEnd::Failed;
  if (!clampStretch(p, first, last) || first == last) return SortEnd::Unchanged;
  StopCheck stop(p);
  KeyedRange r;
  SortEnd e = r.load(p, first, last, keys, stop);
  if (e == SortEnd::Sorted) e = r.sort(stop);
  if (e == SortEnd::Failed) reportRewriteFailure(p, EIO);
  if (e != SortEnd::Sorted) return e;
  if (!r.moved()) return SortEnd::Unchanged;

  const int fd = s.file1.fd();
  const int64_t recLen = s.recLen;
  FileRewrite rw(s.dataPath, QString());
  bool stopped = false;
  int err = 0;
  bool ok = rw.begin() && copyBytes(rw, fd, 0, (first - 1) * recLen) &&
            r.write(rw, s.file1, folderOfPath(s.dataPath.toStdString()), static_cast<size_t>(recLen), stop, stopped,
                    err);
  if (stopped) return SortEnd::Stopped;  // the rewrite is dropped: the file stays as it was
  ok = ok && copyBytes(rw, fd, last * recLen, s.file1.size() - last * recLen);
  p.processEvents();
  if (ok && stopRequested(p)) return SortEnd::Stopped;
  if (!ok || !rw.commit()) {
    reportRewriteFailure(p, err ? err : rw.error() ? rw.error() : EIO);
    return SortEnd::Failed;
  }
  reopenFile1(p);
  return SortEnd::Sorted;
}

SortEnd multiSortToFile(Program& p, int64_t first, int64_t last, const std::vector<SortKey>& keys,
                        const QString& out) {
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  if (!validKeys(p, keys)) return SortEnd::Failed;
  const int64_t n = s.recordCount();
  const bool any = clampStretch(p, first, last);
  StopCheck stop(p);
  KeyedRange r;
  if (any) {
    SortEnd e = r.load(p, first, last, keys, stop);
    if (e == SortEnd::Sorted) e = r.sort(stop);
    if (e == SortEnd::Failed) reportRewriteFailure(p, EIO);
    if (e != SortEnd::Sorted) return e;
  } else {
    first = n + 1;
    last = n;
  }

  // An existing data file keeps its records and its own layout file.
  const bool existing = QFileInfo(out).isFile();
  FileRewrite rw(out, existing ? QString() : kFileName(out));
  if (!existing)
    rw.setLayout(formatLayout(s.layout.memo, s.layout, s.layout.itemCount));
  const int fd = s.file1.fd();
  const int64_t recLen = s.recLen;
  bool ok = rw.begin();
  if (ok && existing) {
    RecFile old;
    ok = old.openRead(out.toStdString()) && copyBytes(rw, old.fd(), 0, old.size());
  }
  bool stopped = false;
  int err = 0;
  ok = ok && copyBytes(rw, fd, 0, (first - 1) * recLen) &&
       (!any || r.write(rw, s.file1, folderOfPath(s.dataPath.toStdString()), static_cast<size_t>(recLen), stop,
                        stopped, err));
  if (stopped) return SortEnd::Stopped;
  ok = ok && copyBytes(rw, fd, last * recLen, (n - last) * recLen);
  p.processEvents();
  if (ok && stopRequested(p)) return SortEnd::Stopped;
  if (!ok || !rw.commit()) {
    reportRewriteFailure(p, err ? err : rw.error() ? rw.error() : EIO);
    return SortEnd::Failed;
  }
  if (!existing) restructure::dropOtherLayoutSpelling(out);
  tellUnsyncedRewrite(p, out);
  return SortEnd::Sorted;
}

}  // namespace vok
