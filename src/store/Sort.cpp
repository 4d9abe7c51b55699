#include "store/Sort.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Beep.h"
#include "store/DataFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"

namespace vok {
namespace {

constexpr uint32_t kInvalid = 0xFFFFFFFFu;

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

// All keys of the range as UTF-16 code units, each in a slot of `width`.
struct Keys {
  size_t width = 0;
  std::vector<uint16_t> unit;
  std::vector<uint16_t> len;
  void add(std::string_view b) {
    const Cp932Units& t = units();
    const size_t base = unit.size();
    unit.resize(base + width, 0);
    uint16_t* out = unit.data() + base;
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
        break;
      }
      out[n++] = static_cast<uint16_t>(u);
    }
    len.push_back(static_cast<uint16_t>(n));
  }
  // <0, 0, >0 as key a sorts before, with, after key b.
  int compare(uint32_t a, uint32_t b) const {
    const uint16_t* x = unit.data() + a * width;
    const uint16_t* y = unit.data() + b * width;
    const size_t n = std::min(len[a], len[b]);
    for (size_t k = 0; k < n; ++k)
      if (x[k] != y[k]) return x[k] < y[k] ? -1 : 1;
    return static_cast<int>(len[a]) - static_cast<int>(len[b]);
  }
  uint64_t prefix(uint32_t a) const {
    const uint16_t* x = unit.data() + a * width;
    uint64_t v = 0;
    for (size_t k = 0; k < 4; ++k) v = v << 16 | (k < len[a] ? x[k] : 0);
    return v;
  }
};

struct Entry {
  uint64_t prefix;
  uint32_t index;
};

// The event loop now and then; true when the user asked to stop.
class StopCheck {
 public:
  explicit StopCheck(Program& p) : p_(p) {}
  bool operator()() {
    if (++n_ % 4096 == 0) p_.processEvents();
    return stopRequested(p_);
  }

 private:
  Program& p_;
  uint64_t n_ = 0;
};

}  // namespace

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
  const size_t m = static_cast<size_t>(b - a + 1);
  StopCheck stop(p);

  Keys keys;
  keys.width = kWidth;
  keys.unit.reserve(m * kWidth);
  keys.len.reserve(m);
  {
    RecordReader rd(s.file1, s.recLen, a);
    for (size_t i = 0; i < m; ++i) {
      if (stop()) return;
      const char* rec = rd.next();
      if (!rec) {
        reportRewriteFailure(p, EIO);
        return;
      }
      keys.add(std::string_view(rec + kStart, kWidth));
    }
  }
  std::vector<Entry> e(m);
  for (uint32_t i = 0; i < m; ++i) e[i] = {keys.prefix(i), i};
  // Equal keys keep their order, whichever direction.
  std::sort(e.begin(), e.end(), [&](const Entry& x, const Entry& y) {
    if (x.prefix != y.prefix) return ascending ? x.prefix < y.prefix : x.prefix > y.prefix;
    int c = keys.compare(x.index, y.index);
    if (c != 0) return ascending ? c < 0 : c > 0;
    return x.index < y.index;
  });
  bool moved = false;
  for (uint32_t i = 0; i < m && !moved; ++i) moved = e[i].index != i;
  p.processEvents();
  if (!moved || stopRequested(p)) return;

  // One pass writes the new file: the records before the range, the range
  // in its new order, and the rest (a partial last record included).
  const int64_t size = s.file1.size();
  void* map = size > 0 ? ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, s.file1.fd(), 0) : MAP_FAILED;
  const char* base = map == MAP_FAILED ? nullptr : static_cast<const char*>(map);
  if (base) ::madvise(map, static_cast<size_t>(size), MADV_WILLNEED);
  auto unmap = [&] {
    if (base) ::munmap(map, static_cast<size_t>(size));
  };
  FileRewrite rw(s.dataPath, QString());
  bool ok = rw.begin();
  Bytes tmp;
  auto copyBytes = [&](int64_t off, int64_t len) {
    if (!ok || len <= 0) return;
    if (base) {
      ok = rw.append(std::string_view(base + off, static_cast<size_t>(len)));
      return;
    }
    tmp.resize(4 << 20);
    while (ok && len > 0) {
      ssize_t r = ::pread(s.file1.fd(), tmp.data(), static_cast<size_t>(std::min<int64_t>(len, static_cast<int64_t>(tmp.size()))), off);
      if (r <= 0) {
        ok = false;
        break;
      }
      ok = rw.append(std::string_view(tmp.data(), static_cast<size_t>(r)));
      off += r;
      len -= r;
    }
  };
  copyBytes(0, (a - 1) * s.recLen);
  Bytes rec;
  for (size_t i = 0; ok && i < m; ++i) {
    if (stop()) {
      unmap();
      return;  // the rewrite is abandoned: the file stays as it was
    }
    const int64_t r = a + e[i].index;
    if (base) {
      ok = rw.append(std::string_view(base + (r - 1) * s.recLen, recLen));
    } else {
      ok = getREC(p, s.file1, r, rec) && rw.append(rec);
    }
  }
  copyBytes(b * s.recLen, size - b * s.recLen);
  unmap();
  ok = ok && rw.commit();
  if (!ok) {
    reportRewriteFailure(p, rw.error() ? rw.error() : EIO);
    return;
  }
  reopenFile1(p);
}

}  // namespace vok
