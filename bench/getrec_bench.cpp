// Reads every record of a generated data file through getREC, first to
// last and last to first, and compares the times with each other and with
// `cat FILE > /dev/null` on the same file in the same run.
//   getrec_bench [records (1000000)] [record class (1)]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Program.h"
#include "store/DataFile.h"
#include "store/RecFile.h"
#include "restructure_bench_common.h"

namespace {

// Records of recLen bytes: a record number, a Shift-JIS name, blanks, CR LF.
bool writeDataFile(const std::string& path, int64_t records, int recLen) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string name = "\x8e\x81\x96\xbc\x83\x65\x83\x58\x83\x67";  // 氏名テスト
  std::string chunk;
  std::string rec(static_cast<size_t>(recLen), ' ');
  for (int64_t n = 1; n <= records; ++n) {
    rec.assign(static_cast<size_t>(recLen), ' ');
    const std::string num = std::to_string(n);
    std::copy(num.begin(), num.end(), rec.begin());
    std::copy(name.begin(), name.end(), rec.begin() + 10);
    rec[static_cast<size_t>(recLen - 2)] = '\r';
    rec[static_cast<size_t>(recLen - 1)] = '\n';
    chunk += rec;
    if (chunk.size() >= (1u << 22)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  return static_cast<bool>(out.flush());
}

double timeCat(const std::string& path) {
  const std::string cmd = "cat '" + path + "' > /dev/null";
  auto t0 = std::chrono::steady_clock::now();
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "cat failed\n");
    std::exit(1);
  }
  return bench::secondsSince(t0);
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int recClass = argc > 2 ? std::atoi(argv[2]) : 1;
  const int runs = argc > 3 ? std::atoi(argv[3]) : bench::kMinRuns;
  if (records < 1 || recClass < 1 || recClass > 10 || runs < 1) {
    std::fprintf(stderr, "usage: getrec_bench [records] [record class 1..10] [runs]\n");
    return 2;
  }
  const int recLen = 256 * recClass;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("getrec_bench_" + std::to_string(::getpid()) + ".dat")).string();

  auto t0 = std::chrono::steady_clock::now();
  if (!writeDataFile(path, records, recLen)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("generated %lld records of %d bytes (%.1f MB) in %.2f s: %s\n", static_cast<long long>(records),
              recLen, static_cast<double>(records) * recLen / 1e6, bench::secondsSince(t0), path.c_str());

  vok::Program p;
  p.store.recClass = recClass;
  vok::RecFile f;
  if (!f.openRead(path)) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }

  // Both sides from a warm page cache, each run three times or more.
  timeCat(path);
  std::vector<double> cat, fwd, back;
  vok::Bytes rec;
  uint64_t sums[2] = {0, 0};
  for (int run = 0; run < runs; ++run) {
    cat.push_back(timeCat(path));
    // Pass 0 forwards, pass 1 backwards (a search upwards, moves up a large file).
    for (int pass = 0; pass < 2; ++pass) {
      sums[pass] = 0;
      t0 = std::chrono::steady_clock::now();
      for (int64_t k = 1; k <= records; ++k) {
        const int64_t n = pass == 0 ? k : records + 1 - k;
        if (!vok::getREC(p, f, n, rec)) {
          std::fprintf(stderr, "getREC failed at record %lld\n", static_cast<long long>(n));
          return 1;
        }
        sums[pass] += static_cast<unsigned char>(rec[static_cast<size_t>(n % (recLen - 2))]);
      }
      (pass == 0 ? fwd : back).push_back(bench::secondsSince(t0));
    }
    if (sums[0] != sums[1]) {
      std::fprintf(stderr, "the two passes read different records\n");
      return 1;
    }
  }
  // The records read are the file's (checked once, outside the timing).
  for (int64_t n = 1; n <= records; n += std::max<int64_t>(1, records / 1000)) {
    if (!vok::getREC(p, f, n, rec) || rec.compare(0, std::to_string(n).size(), std::to_string(n)) != 0) {
      std::fprintf(stderr, "getREC read record %lld wrongly\n", static_cast<long long>(n));
      return 1;
    }
  }
  f.close();
  std::filesystem::remove(path);
  bench::compare("read every record forward (cat)", "getREC, every record, forwards:", fwd, "cat FILE > /dev/null:", cat,
                 1.1);
  bench::compare("read every record backward (cat)", "getREC, every record, backwards:", back, "cat FILE > /dev/null:",
                 cat, 1.1);
  return 0;
}
