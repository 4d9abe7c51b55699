// Sorts a generated data file of 4,000,000 records (1 GB) by one key item
// and compares the time and the peak memory with GNU sort (LC_ALL=C, the
// same key columns) on a copy of the same file, in the same run: GNU sort
// as it comes, and GNU sort held to the memory budget of ours (-S).
// Each sort runs in a process of its own, whose peak resident size the
// system reports when it ends.
//   sort_bench [records (4000000)] [runs (1)] [our memory budget in MB (the default)]
#include <sys/resource.h>
#include <sys/wait.h>

#include "restructure_bench_common.h"
#include "store/Sort.h"

namespace {

struct Measure {
  double seconds = 0;
  double peakMB = 0;
};

// Runs child() in a process of its own; its wall time and peak resident
// size. A failing child ends the benchmark.
template <class Child>
Measure inChild(const char* what, Child child) {
  std::fflush(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) _exit(child());
  int status = 0;
  struct rusage ru {};
  if (::wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
  }
  return {bench::secondsSince(t0), static_cast<double>(ru.ru_maxrss) / 1024.0};
}

Measure gnuSort(const std::string& dir, const char* memory) {
  const std::string key = "-k1." + std::to_string(bench::kKeyStart) + ",1." +
                          std::to_string(bench::kKeyStart + bench::kKeyWidth - 1);
  const std::string in = dir + "/copy.txt", out = dir + "/sorted.txt";
  return inChild("GNU sort", [&] {
    ::setenv("LC_ALL", "C", 1);
    if (memory)
      ::execlp("sort", "sort", "-S", memory, "-T", dir.c_str(), "-t", "|", key.c_str(), "-o", out.c_str(), in.c_str(),
               static_cast<char*>(nullptr));
    else
      ::execlp("sort", "sort", "-T", dir.c_str(), "-t", "|", key.c_str(), "-o", out.c_str(), in.c_str(),
               static_cast<char*>(nullptr));
    return 127;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 4000000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  if (argc > 3) vok::setSortMemoryBudget(static_cast<size_t>(std::max(1, std::atoi(argv[3]))) << 20);
  if (records < 2) {
    std::fprintf(stderr, "usage: sort_bench [records >= 2] [runs]\n");
    return 2;
  }
  const std::string dir = bench::workFolder("sort_bench");
  const std::string orig = dir + "/orig.txt", data = dir + "/data.txt";
  auto t0 = std::chrono::steady_clock::now();
  if (!bench::generate(orig, records)) {
    std::fprintf(stderr, "cannot write %s\n", orig.c_str());
    return 1;
  }
  bench::copyFile(dir + "/Korig.txt", dir + "/Kdata.txt");
  std::printf("generated %lld records of 256 bytes (%.0f MB) in %.2f s (%s)\n", static_cast<long long>(records),
              static_cast<double>(records) * 256 / 1e6, bench::secondsSince(t0), dir.c_str());
  const size_t budget = vok::sortMemoryBudget();
  const std::string budgetArg = std::to_string(budget / 1024) + "K";

  // What a process of ours holds before it sorts anything.
  bench::copyFile(orig, data);
  const Measure base = inChild("open", [&] {
    vok::Program p;
    return bench::openDocument(p, data) ? 0 : 1;
  });

  std::vector<double> ourT, gnuT, gnuBT, ourM, gnuM, gnuBM, gnuSyncedT;
  for (int r = 0; r < runs; ++r) {
    bench::copyFile(orig, data);  // unsorted again, not timed
    Measure o = inChild("qSort", [&] {
      vok::Program p;
      if (!bench::openDocument(p, data)) return 1;
      int64_t lo = 1, hi = records;
      int key = 1, order = 1;
      vok::qSort(p, lo, hi, key, order);
      return 0;
    });
    ourT.push_back(o.seconds);
    ourM.push_back(o.peakMB);
    if (r == 0) {
      // The key column must come out in order, every record there.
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
    Measure g = gnuSort(dir, nullptr);
    gnuT.push_back(g.seconds);
    // Ours flushes its new file to disk: GNU sort's output is synced too.
    gnuSyncedT.push_back(g.seconds + bench::timeCommand("sync '" + dir + "/sorted.txt'"));
    gnuM.push_back(g.peakMB);
    Measure gb = gnuSort(dir, budgetArg.c_str());
    gnuBT.push_back(gb.seconds);
    gnuBM.push_back(gb.peakMB);
  }
  std::filesystem::remove_all(dir);
  bench::compare("single-key sort (sort + sync)", "qSort:", ourT, "LC_ALL=C sort -o OUT; sync OUT:", gnuSyncedT, 0.6);
  const double o = bench::median(ourT), g = bench::median(gnuT), gb = bench::median(gnuBT);
  const double om = bench::median(ourM), gm = bench::median(gnuM), gbm = bench::median(gnuBM);
  std::printf("%lld records by one key, median of %d; time, peak resident memory:\n", static_cast<long long>(records), runs);
  std::printf("  qSort (budget %zu MB):          %8.2f s %8.1f MB (%.1f MB before sorting)\n", budget >> 20, o, om,
              base.peakMB);
  std::printf("  GNU sort, LC_ALL=C:             %8.2f s %8.1f MB\n", g, gm);
  std::printf("  GNU sort, LC_ALL=C, -S %-8s %8.2f s %8.1f MB\n", (budgetArg + ":").c_str(), gb, gbm);
  std::printf("ratio qSort / GNU sort: time %.2f, memory %.2f\n", o / g, om / gm);
  std::printf("ratio qSort / GNU sort -S: time %.2f, memory %.2f\n", o / gb, om / gbm);
  std::printf("(qSort writes the sorted file beside the old one, flushes it to disk and renames it over;\n"
              " GNU sort only writes its output. The figures include the process's own start.)\n");
  return 0;
}
