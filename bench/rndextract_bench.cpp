// Draws 500,000 records at random from a generated 1,000,000-record data
// file into a new data file and compares the time with `shuf -n` of the same
// count from the same file, in the same run.
//   rndextract_bench [records (1000000)] [count (500000)] [runs (3)]
#include <filesystem>

#include "app/OpMode.h"
#include "datatools/RecordOutput.h"
#include "files/FilesPort.h"
#include "files/OutputRun.h"
#include "restructure_bench_common.h"

namespace {

struct Session : vok::OutputSession {
  QString path;
  QString outputPath() const override { return path; }
  void setCaption(const QString&) override {}
  void allowRetry() override {}
  void close() override {}
};

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int64_t count = argc > 2 ? std::atoll(argv[2]) : 500000;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : bench::kMinRuns;
  const std::string dir = bench::workFolder("rndextract_bench");
  const std::string data = dir + "/data.txt";
  auto t0 = std::chrono::steady_clock::now();
  if (!bench::generate(data, records)) {
    std::fprintf(stderr, "cannot write %s\n", data.c_str());
    return 1;
  }
  std::printf("generated %lld records of 256 bytes in %.2f s (%s)\n", static_cast<long long>(records),
              bench::secondsSince(t0), dir.c_str());

  std::vector<double> ours, shuf, shufSynced;
  for (int r = 0; r < runs; ++r) {
    const std::string out = dir + "/out.txt";
    std::filesystem::remove(out);
    std::filesystem::remove(dir + "/Kout.txt");
    vok::Program p;
    if (!bench::openDocument(p, data)) {
      std::fprintf(stderr, "cannot open %s\n", data.c_str());
      return 1;
    }
    p.dblParm[0] = static_cast<double>(count);
    p.opMode = vok::OpMode::RND;
    Session s;
    s.path = QString::fromStdString(out);
    t0 = std::chrono::steady_clock::now();
    const vok::OutputEnd end = vok::runRandomExtraction(p, s);
    ours.push_back(bench::secondsSince(t0));
    if (end != vok::OutputEnd::Stayed ||
        std::filesystem::file_size(out) != static_cast<uintmax_t>(count) * 256) {
      std::fprintf(stderr, "the extraction did not complete\n");
      return 1;
    }
    p.store.file1.close();
    const auto [plain, synced] = bench::timeCommandSynced(
        "shuf -n " + std::to_string(count) + " '" + data + "' > '" + dir + "/shuf.txt'", dir + "/shuf.txt");
    shuf.push_back(plain);
    shufSynced.push_back(synced);
  }
  std::filesystem::remove_all(dir);
  // The extraction flushes its new file to disk; shuf is timed with a sync
  // of its output too.
  std::printf("shuf -n of the same: median %.3f s, with sync of its output %.3f s\n\n", bench::median(shuf),
              bench::median(shufSynced));
  bench::compare("random extraction of half (shuf -n + sync)", "random extraction into a new file:", ours,
                 "shuf -n COUNT FILE > OUT; sync OUT:", shufSynced, 1.2);
  return 0;
}
