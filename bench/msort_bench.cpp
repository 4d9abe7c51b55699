// Sorts a generated data file of 1,000,000 records in place by three keys
// (the name ascending, the key number descending, the ID ascending) and
// times it beside GNU sort (LC_ALL=C, the same three key columns and
// directions, -s) on a copy of the same file, in the same run.
//   msort_bench [records (1000000)] [runs (3)]
#include "restructure_bench_common.h"
#include "store/MultiSort.h"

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
    if (r == 0 && std::filesystem::file_size(data) != static_cast<uintmax_t>(records) * 256) {
      std::fprintf(stderr, "the sorted file has another size\n");
      return 1;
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
