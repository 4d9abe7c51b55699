// Searches a text that occurs nowhere through all items of a generated
// 1,000,000-record data file (one whole cycle of the search window) and
// compares the time with `grep -c` of the same text on the same file, in
// the same run.
//   search_bench [records (1000000)] [runs (3)]
#include "datatools/Search.h"
#include "restructure_bench_common.h"

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  const std::string dir = bench::workFolder("search_bench");
  const std::string data = dir + "/data.txt";
  auto t0 = std::chrono::steady_clock::now();
  if (!bench::generate(data, records)) {
    std::fprintf(stderr, "cannot write %s\n", data.c_str());
    return 1;
  }
  std::printf("generated %lld records of 256 bytes in %.2f s (%s)\n", static_cast<long long>(records),
              bench::secondsSince(t0), dir.c_str());
  vok::Program p;
  if (!bench::openDocument(p, data)) {
    std::fprintf(stderr, "cannot open %s\n", data.c_str());
    return 1;
  }

  struct Mode {
    const char* name;
    bool caseSensitive;
    const char* grepFlags;
  } modes[] = {{"case ignored", false, "-c -i"}, {"case counted", true, "-c"}};
  for (const Mode& m : modes) {
    std::vector<double> ours, grep;
    for (int r = 0; r < runs; ++r) {
      p.store.curREC = 1;
      p.store.curItem = 0;
      vok::SearchCycle c;
      vok::SearchRun run;
      run.conditions = [&] {
        vok::SearchConditions k;
        k.caseSensitive = m.caseSensitive;
        return k;
      };
      t0 = std::chrono::steady_clock::now();
      const vok::SearchEnd e = vok::runSearch(p, c, QStringLiteral("zqzq"), false, run);
      ours.push_back(bench::secondsSince(t0));
      if (e != vok::SearchEnd::Done) {
        std::fprintf(stderr, "the search did not cover the file\n");
        return 1;
      }
      grep.push_back(bench::timeCommand("LC_ALL=C grep " + std::string(m.grepFlags) + " zqzq '" + data +
                                        "' > /dev/null; true"));
    }
    const std::string what = std::string("search, ") + m.name + " (grep " + m.grepFlags + ")";
    const std::string theirs = std::string("LC_ALL=C grep ") + m.grepFlags + " zqzq FILE:";
    bench::compare(what.c_str(), "search, all items, no hit:", ours, theirs.c_str(), grep, 1.0);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
