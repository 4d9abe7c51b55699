// A width commit and a split with automatic widths on a generated
// 1,000,000-record data file, each beside `cp` of the same file in the same
// run, printed as ratios.
//   widths_bench [records (1000000)] [runs (3)]
#include "design/SplitItem.h"
#include "design/WidthChange.h"
#include "restructure_bench_common.h"
#include "store/Widths.h"


int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  const std::string dir = bench::workFolder("widths_bench");
  const std::string orig = dir + "/orig.txt", data = dir + "/data.txt";
  auto t0 = std::chrono::steady_clock::now();
  if (!bench::generate(orig, records)) {
    std::fprintf(stderr, "cannot write %s\n", orig.c_str());
    return 1;
  }
  std::printf("generated %lld records of 256 bytes in %.2f s (%s)\n", static_cast<long long>(records),
              bench::secondsSince(t0), dir.c_str());

  std::vector<double> commit, split, cp, cpSynced, floor;
  for (int r = 0; r < runs; ++r) {
    for (int op = 0; op < 2; ++op) {
      bench::copyFile(orig, data);  // the pair as it was, not timed
      bench::copyFile(dir + "/Korig.txt", dir + "/Kdata.txt");
      bench::settle(data);  // both sides read a file already on disk
      bench::settle(orig);
      vok::Program p;
      if (!bench::openDocument(p, data)) {
        std::fprintf(stderr, "cannot open %s\n", data.c_str());
        return 1;
      }
      if (op == 0) {
        // The name two bytes wider, the note three narrower.
        vok::WidthSession w = vok::openWidthSession(p);
        int name = 2, note = 3;
        vok::changeWidth(p, name);
        vok::changeWidth(p, name);
        for (int k = 0; k < 3; ++k) vok::applyWidth(p, note);
        t0 = std::chrono::steady_clock::now();
        const vok::WidthEnd end = vok::commitWidths(p, w);
        commit.push_back(bench::secondsSince(t0));
        if (end != vok::WidthEnd::Done || p.store.recordCount() != records) {
          std::fprintf(stderr, "the commit did not complete\n");
          return 1;
        }
      } else {
        // "note 123": split at the blank, both widths fitted afterwards.
        vok::SplitRequest q;
        q.item = 3;
        q.firstName = QStringLiteral("a");
        q.secondName = QStringLiteral("b");
        q.sep1 = QStringLiteral("ｽﾍﾟｰｽ");
        q.sep2 = q.sep3 = QStringLiteral("なし");
        q.autoFit = true;
        t0 = std::chrono::steady_clock::now();
        const vok::SplitEnd end = vok::splitItem(p, q);
        split.push_back(bench::secondsSince(t0));
        if (end != vok::SplitEnd::Done || p.store.layout.itemCount != 4 || p.store.recordCount() != records) {
          std::fprintf(stderr, "the split did not complete\n");
          return 1;
        }
      }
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
  // Both rewrites flush the new file to disk before it takes the name.
  std::printf("cp of the same file: median %.3f s, with sync of the copy %.3f s\n", bench::median(cp),
              bench::median(cpSynced));
  std::printf("read + write + fsync of the same bytes (the floor of a rewrite): median %.3f s (%.2f x cp + sync)\n",
              bench::median(floor), bench::median(floor) / bench::median(cpSynced));
  std::printf("width commit / floor %.2f, split / floor %.2f\n\n", bench::median(commit) / bench::median(floor),
              bench::median(split) / bench::median(floor));
  bench::compare("width commit (read + write + fsync)", "width commit, two items:", commit,
                 "read + write + fsync of the same bytes:", floor, 1.2);
  bench::compare("split, automatic widths (read + write + fsync)", "split at a blank, widths fitted:", split,
                 "read + write + fsync of the same bytes:", floor, 1.2);
  bench::aside("cp FILE COPY; sync COPY, which copies inside the kernel:", cpSynced);
  return 0;
}
