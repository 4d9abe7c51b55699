// Sorts a generated data file of 1,000,000 records in place by three keys
// (the name ascending, the key number descending, the ID ascending) and
// times it beside GNU sort (LC_ALL=C, the same three key columns and
// directions, -s) on a copy of the same file, in the same run. GNU sort
// orders the name by its Shift-JIS bytes and ours by its characters, so
// GNU sort's output is only timed; ours is checked once by a small sorter
// of its own: the same records, every neighbour in order by the rule.
//   msort_bench [records (1000000)] [runs (3)]
#include <QString>

#include "platform/Codec.h"
#include "restructure_bench_common.h"
#include "store/MultiSort.h"

namespace {

// The order of the multi-key sort: each key's text (the item's bytes read
// as characters, blanks kept) compared by code units, a leading part
// first; a later key decides only where the earlier keys' texts agree
// without their outer blanks; records that agree in every key in any order.
struct Key {
  size_t start, width;
  bool ascending;
};

QString textOf(const std::string& rec, const Key& k) { return vok::sjisToText(std::string_view(rec).substr(k.start, k.width)); }

// 0 when a may come before b, else the first key that it breaks.
int outOfOrder(const std::string& a, const std::string& b, const std::vector<Key>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const QString x = textOf(a, keys[i]), y = textOf(b, keys[i]);
    if (x.trimmed() == y.trimmed()) continue;
    const int c = x.compare(y);  // code units, no locale
    return (keys[i].ascending ? c < 0 : c > 0) ? 0 : static_cast<int>(i) + 1;
  }
  return 0;
}

// An order-free digest of the records of a file (the same records in any
// order give the same one).
uint64_t digest(const std::string& all, size_t recLen) {
  uint64_t sum = 0;
  for (size_t at = 0; at + recLen <= all.size(); at += recLen) {
    uint64_t h = 1469598103934665603ULL;
    for (size_t i = at; i < at + recLen; ++i) h = (h ^ static_cast<unsigned char>(all[i])) * 1099511628211ULL;
    sum += h;
  }
  return sum;
}

// Empty when the file holds the original's records in the multi-key order.
std::string checkOrder(const std::string& sorted, const std::string& original, const std::vector<Key>& keys) {
  const std::string s = bench::readAll(sorted), o = bench::readAll(original);
  if (s.size() != o.size()) return "another size";
  if (digest(s, 256) != digest(o, 256)) return "other records";
  for (size_t at = 256; at + 256 <= s.size(); at += 256)
    if (const int k = outOfOrder(s.substr(at - 256, 256), s.substr(at, 256), keys))
      return "record " + std::to_string(at / 256 + 1) + " out of order by key " + std::to_string(k);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  if (records < 2) {
    std::fprintf(stderr, "usage: msort_bench [records >= 2] [runs]\n");
    return 2;
  }
  const std::string dir = bench::workFolder("msort_bench");
  const std::string orig = dir + "/orig.txt", data = dir + "/data.txt";
  if (!bench::generate(orig, records)) {
    std::fprintf(stderr, "cannot write %s\n", orig.c_str());
    return 1;
  }
  bench::copyFile(dir + "/Korig.txt", dir + "/Kdata.txt");
  // Items: 0 the ID (columns 1-8), 1 the key number (9-18, R), 2 the name (19-58).
  const std::vector<vok::SortKey> keys = {{2, true}, {1, false}, {0, true}};
  const std::string gnu = "LC_ALL=C sort -s -t '|' -k1.19,1.58 -k1.9,1.18r -k1.1,1.8 -T " + dir + " -o " + dir +
                          "/sorted.txt " + dir + "/copy.txt";

  std::vector<double> ours, theirs, theirsSynced;
  for (int r = 0; r < runs; ++r) {
    bench::copyFile(orig, data);
    bench::copyFile(orig, dir + "/copy.txt");
    vok::Program p;
    if (!bench::openDocument(p, data)) return 1;
    auto t0 = std::chrono::steady_clock::now();
    const vok::SortEnd e = vok::multiSortInPlace(p, 1, records, keys);
    ours.push_back(bench::secondsSince(t0));
    if (e != vok::SortEnd::Sorted) {
      std::fprintf(stderr, "the sort did not finish\n");
      return 1;
    }
    p.store.file1.close();
    if (r == 0) {
      // Columns of the ID (1-8), the key number (9-18, R) and the name (19-58).
      const std::string fault = checkOrder(data, orig, {{18, 40, true}, {8, 10, false}, {0, 8, true}});
      if (!fault.empty()) {
        std::fprintf(stderr, "the sorted file is wrong: %s\n", fault.c_str());
        return 1;
      }
      std::printf("sorted file checked: the same records, in the multi-key order\n");
    }
    const auto [plain, synced] = bench::timeCommandSynced(gnu, dir + "/sorted.txt");
    theirs.push_back(plain);
    theirsSynced.push_back(synced);
  }
  std::filesystem::remove_all(dir);
  // Ours writes the sorted file beside the old one, flushes it to disk and
  // renames it over; GNU sort is timed with a sync of its output too.
  std::printf("GNU sort: median %.3f s, with sync of its output %.3f s\n\n", bench::median(theirs),
              bench::median(theirsSynced));
  bench::compare("multi-key sort, three keys (sort -s + sync)", "multi-key sort in place:", ours,
                 "LC_ALL=C sort -s (three keys) -o OUT; sync OUT:", theirsSynced, 1.0);
  return 0;
}
