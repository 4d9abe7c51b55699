// Deletes one item from every record of a generated 1,000,000-record data
// file and compares the time with the floor of a rewrite (the same file
// read and written through user space and flushed), beside `cp` of the file
// with a sync of the copy, in the same run.
//   itemdel_bench [records (1000000)] [runs (3)]
#include "restructure_bench_common.h"
#include "store/Restructure.h"

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  const std::string dir = bench::workFolder("itemdel_bench");
  const std::string orig = dir + "/orig.txt", data = dir + "/data.txt";
  auto t0 = std::chrono::steady_clock::now();
  if (!bench::generate(orig, records)) {
    std::fprintf(stderr, "cannot write %s\n", orig.c_str());
    return 1;
  }
  std::printf("generated %lld records of 256 bytes in %.2f s (%s)\n", static_cast<long long>(records),
              bench::secondsSince(t0), dir.c_str());

  std::vector<double> ours, cp, cpSynced, floor;
  for (int r = 0; r < runs; ++r) {
    bench::copyFile(orig, data);  // the pair as it was, not timed
    bench::copyFile(dir + "/Korig.txt", dir + "/Kdata.txt");
    bench::settle(data);  // both sides read a file already on disk
    bench::settle(orig);
    vok::Program p;
    if (!bench::openDocument(p, data)) {
      std::fprintf(stderr, "cannot open %s\n", data.c_str());
      return 1;
    }
    int first = 2, last = 2;  // the 40-byte name
    t0 = std::chrono::steady_clock::now();
    vok::killItems(p, first, last);
    ours.push_back(bench::secondsSince(t0));
    if (p.store.layout.itemCount != 2 || p.store.recordCount() != records) {
      std::fprintf(stderr, "the deletion did not complete\n");
      return 1;
    }
    std::filesystem::remove(dir + "/copy.txt");
    const auto [plain, synced] =
        bench::timeCommandSynced("cp '" + orig + "' '" + dir + "/copy.txt'", dir + "/copy.txt");
    cp.push_back(plain);
    cpSynced.push_back(synced);
    std::filesystem::remove(dir + "/copy.txt");
    floor.push_back(bench::readWriteSync(orig, dir + "/copy.txt"));
  }
  std::filesystem::remove_all(dir);
  // killItems writes the new pair beside the old one, flushes both to disk
  // and renames them over.
  std::printf("cp of the same file: median %.3f s, with sync of the copy %.3f s\n", bench::median(cp),
              bench::median(cpSynced));
  std::printf("read + write + fsync of the same bytes (the floor of a rewrite): median %.3f s (%.2f x cp + sync)\n",
              bench::median(floor), bench::median(floor) / bench::median(cpSynced));
  std::printf("item deletion / cp + sync %.2f\n\n", bench::median(ours) / bench::median(cpSynced));
  bench::compare("item deletion (read + write + fsync)", "killItems, one item of every record:", ours,
                 "read + write + fsync of the same bytes:", floor, 1.2);
  return 0;
}
