#include "store/MultiSort.h"

#include <unistd.h>

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <numeric>
#include <string>

#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/Sort.h"

namespace vok {
namespace {

// One key of every record of the stretch: its code units, their count, the
// first four as one number (most comparisons end there) and the bounds of
// the text without its outer blanks.
struct KeyColumn {
  size_t start = 0, width = 0;
  bool ascending = true;
  // width units a record; only the first len of them are ever read, so the
  // array is not cleared (a million keys of a wide item would cost more to
  // zero than to fill).
  std::unique_ptr<uint16_t[]> unit;
  size_t rows = 0;
  std::vector<uint32_t> len, lo, hi;
  std::vector<uint64_t> prefix;

  void reserve(size_t count) {
    unit.reset(new uint16_t[std::max<size_t>(1, count * width)]);
    len.reserve(count);
    lo.reserve(count);
    hi.reserve(count);
    prefix.reserve(count);
  }
  void add(const char* rec) {
    uint16_t* u = unit.get() + rows++ * width;
    const size_t n = sortKeyUnits(std::string_view(rec + start, width), u, width);
    size_t a = 0, b = n;
    while (a < b && u[a] == u' ') ++a;
    while (b > a && u[b - 1] == u' ') --b;
    len.push_back(static_cast<uint32_t>(n));
    lo.push_back(static_cast<uint32_t>(a));
    hi.push_back(static_cast<uint32_t>(b));
    uint64_t v = 0;
    for (size_t k = 0; k < 4; ++k) v = v << 16 | (k < n ? u[k] : 0);
    prefix.push_back(v);
  }
  const uint16_t* at(uint32_t i) const { return unit.get() + static_cast<size_t>(i) * width; }
  // Sort order: true when record x comes before record y.
  bool before(uint32_t x, uint32_t y) const {
    if (prefix[x] != prefix[y]) return ascending ? prefix[x] < prefix[y] : prefix[x] > prefix[y];
    const uint16_t *a = at(x), *b = at(y);
    const uint32_t n = std::min(len[x], len[y]);
    for (uint32_t k = 0; k < n; ++k)
      if (a[k] != b[k]) return ascending ? a[k] < b[k] : a[k] > b[k];
    return ascending ? len[x] < len[y] : len[x] > len[y];
  }
  // Run test: the texts without their outer blanks are the same.
  bool sameTrimmed(uint32_t x, uint32_t y) const {
    const uint32_t nx = hi[x] - lo[x], ny = hi[y] - lo[y];
    return nx == ny && std::equal(at(x) + lo[x], at(x) + hi[x], at(y) + lo[y]);
  }
};

// The stretch first..last with its keys, and the records themselves when
// they fit the sort's memory budget.
struct KeyedRange {
  int64_t first = 0, count = 0;
  std::vector<KeyColumn> keys;
  std::string records;  // empty: read again from the file when written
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

  // The next run of key level k (1 = the second key) after the run that
  // ended at last (the stretch's end: the first run): positions first..last
  // of order whose earlier keys agree with the run's first record.
  void findEqualRun(size_t& from, size_t& last, size_t k) const {
    const size_t end = order.size() - 1;
    from = last == end ? 0 : last + 1;
    const uint32_t head = order[from];
    size_t r = from + 1;
    for (; r <= end; ++r) {
      bool same = true;
      for (size_t j = 0; j < k && same; ++j) same = keys[j].sameTrimmed(head, order[r]);
      if (!same) break;
    }
    last = r - 1;
  }

  void sortStretch(size_t from, size_t to, const KeyColumn& c) {
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(from),
                     order.begin() + static_cast<std::ptrdiff_t>(to) + 1,
                     [&c](uint32_t x, uint32_t y) { return c.before(x, y); });
  }

  SortEnd sort(StopCheck& stop) {
    if (order.size() < 2) return SortEnd::Sorted;
    sortStretch(0, order.size() - 1, keys[0]);
    const size_t end = order.size() - 1;
    for (size_t k = 1; k < keys.size(); ++k) {
      size_t from = 0, last = end;
      do {
        if (stop()) return SortEnd::Stopped;
        findEqualRun(from, last, k);
        if (last > from) sortStretch(from, last, keys[k]);
      } while (last != end);
    }
    return SortEnd::Sorted;
  }

  bool moved() const {
    for (size_t k = 0; k < order.size(); ++k)
      if (order[k] != k) return true;
    return false;
  }

  // Appends the stretch in its new order to the rewrite.
  bool write(FileRewrite& rw, const RecFile& f, size_t recLen, StopCheck& stop, bool& stopped) const {
    std::string buf(recLen, ' ');
    for (uint32_t i : order) {
      if (stop()) {
        stopped = true;
        return false;
      }
      if (!records.empty()) {
        if (!rw.append(std::string_view(records.data() + static_cast<size_t>(i) * recLen, recLen))) return false;
        continue;
      }
      const off_t off = static_cast<off_t>((first - 1 + i) * static_cast<int64_t>(recLen));
      size_t done = 0;
      while (done < recLen) {
        ssize_t r = ::pread(f.fd(), buf.data() + done, recLen - done, off + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<size_t>(r);
      }
      if (!rw.append(buf)) return false;
    }
    return true;
  }
};

bool readAt(int fd, std::string& buf, int64_t off) {
  size_t done = 0;
  while (done < buf.size()) {
    ssize_t r = ::pread(fd, buf.data() + done, buf.size() - done, static_cast<off_t>(off) + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

// Appends bytes off..off+len of fd to the rewrite.
bool copyBytes(FileRewrite& rw, int fd, int64_t off, int64_t len) {
  std::string buf;
  while (len > 0) {
    buf.resize(static_cast<size_t>(std::min<int64_t>(len, int64_t{4} << 20)));
    if (!readAt(fd, buf, off) || !rw.append(buf)) return false;
    off += static_cast<int64_t>(buf.size());
    len -= static_cast<int64_t>(buf.size());
  }
  return true;
}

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
  bool ok = rw.begin() && copyBytes(rw, fd, 0, (first - 1) * recLen) &&
            r.write(rw, s.file1, static_cast<size_t>(recLen), stop, stopped);
  if (stopped) return SortEnd::Stopped;  // the rewrite is dropped: the file stays as it was
  ok = ok && copyBytes(rw, fd, last * recLen, s.file1.size() - last * recLen);
  p.processEvents();
  if (ok && stopRequested(p)) return SortEnd::Stopped;
  if (!ok || !rw.commit()) {
    reportRewriteFailure(p, rw.error() ? rw.error() : EIO);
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
  ok = ok && copyBytes(rw, fd, 0, (first - 1) * recLen) &&
       (!any || r.write(rw, s.file1, static_cast<size_t>(recLen), stop, stopped));
  if (stopped) return SortEnd::Stopped;
  ok = ok && copyBytes(rw, fd, last * recLen, (n - last) * recLen);
  p.processEvents();
  if (ok && stopRequested(p)) return SortEnd::Stopped;
  if (!ok || !rw.commit()) {
    reportRewriteFailure(p, rw.error() ? rw.error() : EIO);
    return SortEnd::Failed;
  }
  if (!existing) restructure::dropOtherLayoutSpelling(out);
  return SortEnd::Sorted;
}

}  // namespace vok
