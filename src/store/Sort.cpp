#include "store/Sort.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Beep.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/SortRuns.h"

namespace vok {
namespace {

constexpr uint32_t kInvalid = 0xFFFFFFFFu;
// Enough to sort a few hundred thousand records of the usual width at once.
constexpr size_t kDefaultBudget = size_t{64} << 20;
// Runs merged in one pass; more runs are merged in steps.
constexpr size_t kFanIn = 32;
// The merge reads each run in pieces of at most this size.
constexpr size_t kIoBlock = size_t{4} << 20;

size_t& budgetSetting() {
  static size_t b = 0;
  return b;
}

// The UTF-16 code unit of every CP932 character, as the codec decodes it:
// single bytes by value, double-byte characters by lead << 8 | trail.
// kInvalid where the codec has no single character for the bytes.
struct Cp932Units {
  std::vector<uint32_t> single = std::vector<uint32_t>(256, kInvalid);
  std::vector<uint32_t> pair = std::vector<uint32_t>(65536, kInvalid);
  Cp932Units() {
    for (int b = 0; b < 256; ++b) {
      if (isLeadByte(static_cast<unsigned char>(b))) continue;
      const char c = static_cast<char>(b);
      QString t = sjisToText(std::string_view(&c, 1));
      if (t.size() == 1 && t[0].unicode() != 0xFFFD) single[static_cast<size_t>(b)] = t[0].unicode();
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        QString t = sjisToText(std::string_view(two, 2));
        if (t.size() == 1 && t[0].unicode() != 0xFFFD) pair[static_cast<size_t>(lead << 8 | trail)] = t[0].unicode();
      }
    }
  }
};

const Cp932Units& units() {
  static const Cp932Units u;
  return u;
}

// The key bytes as UTF-16 code units into out (room for width units, one
// per byte at most); returns how many.
size_t decodeKey(std::string_view b, uint16_t* out, size_t width) {
  const Cp932Units& t = units();
  size_t n = 0;
  for (size_t i = 0; i < b.size();) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    uint32_t u = kInvalid;
    if (isLeadByte(c)) {
      if (i + 1 < b.size()) u = t.pair[static_cast<size_t>(c << 8 | static_cast<unsigned char>(b[i + 1]))];
      i += 2;
    } else {
      u = t.single[c];
      i += 1;
    }
    if (u == kInvalid) {
      // Bytes that are no character: exactly as the codec decodes them.
      QString q = sjisToText(b);
      n = std::min(static_cast<size_t>(q.size()), width);
      for (size_t k = 0; k < n; ++k) out[k] = q[static_cast<qsizetype>(k)].unicode();
      return n;
    }
    out[n++] = static_cast<uint16_t>(u);
  }
  return n;
}

uint64_t prefixOf(const uint16_t* x, size_t n) {
  uint64_t v = 0;
  for (size_t k = 0; k < 4; ++k) v = v << 16 | (k < n ? x[k] : 0);
  return v;
}

// <0, 0, >0 as key x sorts before, with, after key y.
int compareUnits(const uint16_t* x, size_t nx, const uint16_t* y, size_t ny) {
  const size_t n = std::min(nx, ny);
  for (size_t k = 0; k < n; ++k)
    if (x[k] != y[k]) return x[k] < y[k] ? -1 : 1;
  return static_cast<int>(nx) - static_cast<int>(ny);
}

// A decoded key with the record's place in the range: the order of two
// keys, whichever the direction, with equal keys in their old order.
struct KeyRef {
  uint64_t prefix;
  const uint16_t* unit;
  size_t len;
  int64_t index;
};
bool before(const KeyRef& x, const KeyRef& y, bool ascending) {
  if (x.prefix != y.prefix) return ascending ? x.prefix < y.prefix : x.prefix > y.prefix;
  int c = compareUnits(x.unit, x.len, y.unit, y.len);
  if (c != 0) return ascending ? c < 0 : c > 0;
  return x.index < y.index;
}

// A record's decoded key as the sort keeps it: its number of code units,
// then the units (as many slots as the key has bytes). Runs carry it to the
// merge in their work files, so that each key is decoded once.
size_t keySlotUnits(size_t keyWidth) { return 1 + keyWidth; }
KeyRef slotKey(uint64_t prefix, const uint16_t* slot, int64_t index) { return {prefix, slot + 1, slot[0], index}; }

// Records that fit the budget: their bytes, their decoded keys, and the
// order among them.
class RunBuffer {
 public:
  RunBuffer(size_t recLen, size_t keyStart, size_t keyWidth, size_t capacity)
      : recLen_(recLen), keyStart_(keyStart), width_(keyWidth), slot_(keySlotUnits(keyWidth)) {
    recs_.reserve(capacity * recLen);
    unit_.reserve(capacity * slot_);
  }
  size_t size() const { return recs_.size() / recLen_; }
  // Gives the memory back (clear() keeps it for the next run).
  void release() {
    std::string().swap(recs_);
    std::vector<uint16_t>().swap(unit_);
    std::vector<uint32_t>().swap(order_);
  }
  void clear(int64_t firstIndex) {
    first_ = firstIndex;
    recs_.clear();
    unit_.clear();
    order_.clear();
  }
  void add(const char* rec) {
    recs_.append(rec, recLen_);
    const size_t base = unit_.size();
    unit_.resize(base + slot_, 0);
    unit_[base] = static_cast<uint16_t>(decodeKey(std::string_view(rec + keyStart_, width_), &unit_[base + 1], width_));
  }
  void sort(bool ascending) {
    struct Entry {
      uint64_t prefix;
      uint32_t local;
    };
    std::vector<Entry> e(size());
    for (uint32_t i = 0; i < e.size(); ++i) {
      const uint16_t* s = slot(i);
      e[i] = {prefixOf(s + 1, s[0]), i};
    }
    std::sort(e.begin(), e.end(), [&](const Entry& x, const Entry& y) {
      return before(slotKey(x.prefix, slot(x.local), x.local), slotKey(y.prefix, slot(y.local), y.local), ascending);
    });
    order_.resize(e.size());
    for (size_t k = 0; k < e.size(); ++k) order_[k] = e[k].local;
  }
  // The k-th record in sorted order, its decoded key and its index in the
  // range.
  const char* record(size_t k) const { return recs_.data() + order_[k] * recLen_; }
  const uint16_t* keySlot(size_t k) const { return slot(order_[k]); }
  int64_t index(size_t k) const { return first_ + order_[k]; }

 private:
  const uint16_t* slot(uint32_t i) const { return unit_.data() + static_cast<size_t>(i) * slot_; }
  size_t recLen_, keyStart_, width_, slot_;
  int64_t first_ = 0;
  std::string recs_;
  std::vector<uint16_t> unit_;
  std::vector<uint32_t> order_;
};

// Reads a run back one record at a time, with the decoded key it carries;
// the number each record carries is its index in the range.
class RunReader {
 public:
  RunReader(const RunFile& f, size_t bufBytes) : cur_(f, bufBytes), slot_(f.keyBytes() / sizeof(uint16_t)) {}
  // The next record; false at the end (or on a read error, then failed()).
  bool next() {
    if (!cur_.next()) return false;
    std::memcpy(slot_.data(), cur_.key(), slot_.size() * sizeof(uint16_t));
    prefix_ = prefixOf(slot_.data() + 1, slot_[0]);
    return true;
  }
  KeyRef key() const { return slotKey(prefix_, slot_.data(), cur_.number()); }
  const uint16_t* keySlot() const { return slot_.data(); }
  const char* record() const { return cur_.record(); }
  int64_t index() const { return cur_.number(); }
  bool failed() const { return cur_.failed(); }

 private:
  RunCursor cur_;
  std::vector<uint16_t> slot_;
  uint64_t prefix_ = 0;
};

enum class Step { Done, Stopped, Failed };

// Merges runs in key order into sink(index, record, key slot) -> bool.
template <class Sink>
Step mergeRuns(const std::vector<std::unique_ptr<RunFile>>& runs, size_t first, size_t count, size_t bufBytes,
               bool ascending, StopCheck& stop, Sink sink) {
  std::vector<std::unique_ptr<RunReader>> rd;
  std::vector<size_t> heap;
  for (size_t k = 0; k < count; ++k) {
    rd.push_back(std::make_unique<RunReader>(*runs[first + k], bufBytes));
    if (rd.back()->next()) heap.push_back(k);
    else if (rd.back()->failed()) return Step::Failed;
  }
  // The heap's top is the run whose record comes first.
  auto later = [&](size_t x, size_t y) { return before(rd[y]->key(), rd[x]->key(), ascending); };
  std::make_heap(heap.begin(), heap.end(), later);
  while (!heap.empty()) {
    if (stop()) return Step::Stopped;
    std::pop_heap(heap.begin(), heap.end(), later);
    RunReader& r = *rd[heap.back()];
    if (!sink(r.index(), r.record(), r.keySlot())) return Step::Failed;
    if (r.next()) {
      std::push_heap(heap.begin(), heap.end(), later);
    } else {
      if (r.failed()) return Step::Failed;
      heap.pop_back();
    }
  }
  return Step::Done;
}

}  // namespace

size_t sortKeyUnits(std::string_view bytes, uint16_t* out, size_t width) { return decodeKey(bytes, out, width); }

void setSortMemoryBudget(size_t bytes) { budgetSetting() = bytes; }
size_t sortMemoryBudget() { return budgetSetting() ? budgetSetting() : kDefaultBudget; }

void qSort(Program& p, int64_t& lo, int64_t& hi, int& key, int& order) {
  p.processEvents();
  if (stopRequested(p)) return;
  if (lo >= hi) return;
  RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  s.recLen = 256 * s.recClass;
  const int64_t count = s.recordCount();
  const int64_t a = std::max<int64_t>(1, lo), b = std::min(hi, count);
  if (a >= b) return;
  if (key < 0 || key > L.itemCount) {
    beep();
    return;
  }
  if (!mayStartWholeFileOp(p)) return;
  if (!checkWritable(p)) return;
  BusyScope busy(p);
  const bool ascending = order == 1;
  const size_t recLen = static_cast<size_t>(s.recLen);
  const size_t kStart = restructure::startOf(L, key), kWidth = restructure::widthOf(L, key);
  const int64_t m = b - a + 1;
  const int fd = s.file1.fd();
  StopCheck stop(p);

  // Records per run: the record, its decoded key and its place in the
  // order, within the budget.
  const size_t budget = sortMemoryBudget();
  const size_t keyBytes = keySlotUnits(kWidth) * sizeof(uint16_t);
  const size_t perRecord = recLen + keyBytes + sizeof(uint32_t) + 16;
  const size_t capacity = std::max<size_t>(2, budget / perRecord);
  const bool inMemory = static_cast<uint64_t>(m) <= capacity;

  FileRewrite rw(s.dataPath, QString());
  auto fail = [&](int err) { reportRewriteFailure(p, err ? err : (rw.error() ? rw.error() : EIO)); };
  // The new file: the records before the range, the range in its new order
  // (written by the caller of open), then the rest, a partial last record
  // included.
  auto open = [&] { return rw.begin() && copyBytes(rw, fd, 0, (a - 1) * s.recLen); };
  auto finish = [&] {
    const int64_t size = s.file1.size();
    return copyBytes(rw, fd, b * s.recLen, size - b * s.recLen) && rw.commit();
  };

  RunBuffer run(recLen, kStart, kWidth, static_cast<size_t>(std::min<int64_t>(m, static_cast<int64_t>(capacity))));
  std::vector<std::unique_ptr<RunFile>> runs;
  const std::string folder = folderOfPath(s.dataPath.toStdString());
  {
    RecordReader rd(s.file1, s.recLen, a);
    int64_t done = 0;
    while (done < m) {
      run.clear(done);
      while (done < m && run.size() < capacity) {
        if (stop()) return;
        const char* rec = rd.next();
        if (!rec) {
          fail(EIO);
          return;
        }
        run.add(rec);
        ++done;
      }
      run.sort(ascending);
      if (inMemory) break;
      auto f = std::make_unique<RunFile>(folder, recLen, keyBytes);
      for (size_t k = 0; f->ok() && k < run.size(); ++k) {
        if (stop()) return;
        f->put(run.index(k), run.record(k), run.keySlot(k));
      }
      if (!f->ok() || !f->flush(true)) {
        fail(f->error());
        return;
      }
      runs.push_back(std::move(f));
    }
  }

  if (inMemory) {
    bool moved = false;
    for (size_t k = 0; k < run.size() && !moved; ++k) moved = run.index(k) != static_cast<int64_t>(k);
    p.processEvents();
    if (!moved || stopRequested(p)) return;
    bool ok = open();
    for (size_t k = 0; ok && k < run.size(); ++k) {
      if (stop()) return;  // the rewrite is abandoned: the file stays as it was
      ok = rw.append(std::string_view(run.record(k), recLen));
    }
    if (!ok || !finish()) {
      fail(0);
      return;
    }
    reopenFile1(p);
    return;
  }

  // Large ranges: the runs are merged, in steps while there are more than
  // one pass takes, the last step into the new file.
  run.release();
  const size_t entry = runs.front()->entrySize();
  auto readBuffer = [&](size_t n) { return std::max(entry, std::min(kIoBlock, budget / (n + 1))); };
  while (runs.size() > kFanIn) {
    std::vector<std::unique_ptr<RunFile>> next;
    for (size_t first = 0; first < runs.size(); first += kFanIn) {
      const size_t n = std::min(kFanIn, runs.size() - first);
      auto f = std::make_unique<RunFile>(folder, recLen, keyBytes);
      if (!f->ok()) {
        fail(f->error());
        return;
      }
      Step st = mergeRuns(runs, first, n, readBuffer(n), ascending, stop,
                          [&](int64_t index, const char* rec, const uint16_t* key) { return f->put(index, rec, key); });
      if (st == Step::Stopped) return;
      if (st == Step::Failed || !f->flush(true)) {
        fail(f->error());
        return;
      }
      next.push_back(std::move(f));
    }
    runs = std::move(next);
  }
  if (!open()) {
    fail(0);
    return;
  }
  int64_t placed = 0;
  bool moved = false;
  Step st = mergeRuns(runs, 0, runs.size(), readBuffer(runs.size()), ascending, stop,
                      [&](int64_t index, const char* rec, const uint16_t*) {
                        if (index != placed++) moved = true;
                        return rw.append(std::string_view(rec, recLen));
                      });
  runs.clear();
  if (st == Step::Stopped) return;
  if (st == Step::Failed) {
    fail(0);
    return;
  }
  p.processEvents();
  // Already in order: the old file stays, not even rewritten.
  if (!moved || stopRequested(p)) return;
  if (!finish()) {
    fail(0);
    return;
  }
  reopenFile1(p);
}

}  // namespace vok
