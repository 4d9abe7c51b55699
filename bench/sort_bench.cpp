// Sorts a generated 1,000,000-record data file by one key item and compares
// the time with GNU sort (LC_ALL=C, the same key columns) on a copy of the
// same file, in the same run.
//   sort_bench [records (1000000)] [runs (3)]
#include "restructure_bench_common.h"
#include "store/Sort.h"

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const std::string dir = bench::workFolder("sort_bench");
  const std::string orig = dir + "/orig.txt", data = dir + "/data.txt";
  auto t0 = std::chrono::steady_clock::now();
  if (!bench::generate(orig, records)) {
    std::fprintf(stderr, "cannot write %s\n", orig.c_str());
    return 1;
  }
  bench::copyFile(dir + "/Korig.txt", dir + "/Kdata.txt");
  std::printf("generated %lld records of 256 bytes in %.2f s (%s)\n", static_cast<long long>(records),
              bench::secondsSince(t0), dir.c_str());

  std::vector<double> ours, gnu;
  for (int r = 0; r < runs; ++r) {
    bench::copyFile(orig, data);  // unsorted again, not timed
    vok::Program p;
    if (!bench::openDocument(p, data)) {
      std::fprintf(stderr, "cannot open %s\n", data.c_str());
      return 1;
    }
    int64_t lo = 1, hi = records;
    int key = 1, order = 1;
    t0 = std::chrono::steady_clock::now();
    vok::qSort(p, lo, hi, key, order);
    ours.push_back(bench::secondsSince(t0));
    if (r == 0) {
      // The key column must come out in order.
      std::ifstream in(data, std::ios::binary);
      std::string rec(256, '\0'), prev;
      int64_t n = 0;
      while (in.read(rec.data(), 256)) {
        std::string k = rec.substr(bench::kKeyStart - 1, bench::kKeyWidth);
        if (k < prev) {
          std::fprintf(stderr, "not sorted at record %lld\n", static_cast<long long>(n + 1));
          return 1;
        }
        prev = k;
        ++n;
      }
      if (n != records) {
        std::fprintf(stderr, "%lld records after the sort\n", static_cast<long long>(n));
        return 1;
      }
    }
    // GNU sort on a copy of the same unsorted file; no "|" occurs, so field 1
    // is the whole line and -k1.9,1.18 are the key's byte columns.
    bench::copyFile(orig, dir + "/copy.txt");
    gnu.push_back(bench::timeCommand("LC_ALL=C sort -t '|' -k1." + std::to_string(bench::kKeyStart) + ",1." +
                                     std::to_string(bench::kKeyStart + bench::kKeyWidth - 1) + " -o '" + dir +
                                     "/sorted.txt' '" + dir + "/copy.txt'"));
  }
  std::filesystem::remove_all(dir);
  const double o = bench::median(ours), g = bench::median(gnu);
  std::printf("qSort, %lld records by one key (median of %d): %.3f s\n", static_cast<long long>(records), runs, o);
  std::printf("GNU sort, LC_ALL=C, same key columns (median of %d): %.3f s\n", runs, g);
  std::printf("ratio qSort / GNU sort: %.2f\n", o / g);
  std::printf("(qSort writes the sorted file beside the old one, flushes it to disk and renames it over;\n"
              " GNU sort only writes its output.)\n");
  return 0;
}
