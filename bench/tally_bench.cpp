// The item tally's counting and listing of one 10-byte item over a generated
// file of 1,000,000 records (beyond the window's record limit: the logic
// alone), beside GNU awk counting the same columns and sort (LC_ALL=C)
// ordering the result, on the same file in the same run. The numbers of
// distinct texts and of records counted must agree.
//   tally_bench [records (1000000)] [runs (3)]
#include <fstream>

#include "restructure_bench_common.h"
#include "stats/descriptive/Tally.h"
#include "store/Items.h"

namespace {

struct Ours {
  size_t distinct = 0;
  int64_t counted = 0;
};

Ours tally(vok::Program& p, int64_t records, const std::string& out) {
  std::vector<QString> texts;
  texts.reserve(static_cast<size_t>(records));
  for (int64_t r = 1; r <= records; ++r) texts.push_back(vok::itemText(p, vok::getREC(p, r), 1));
  Ours o;
  std::string listing;
  for (const vok::TallyEntry& e : vok::countTexts(texts)) {
    listing += '[' + vok::tallyTextBytes(e.text) + ']' + vok::tallyFigures(e.count, records).toStdString() + "\r\n";
    ++o.distinct;
    o.counted += e.count;
  }
  std::ofstream(out, std::ios::binary) << listing;
  return o;
}

size_t lineCount(const std::string& path) {
  const std::string s = bench::readAll(path);
  return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  const std::string dir = bench::workFolder("tally_bench");
  const std::string data = dir + "/data.txt", ours = dir + "/ours.txt", theirs = dir + "/awk.txt";
  if (!bench::generate(data, records)) {
    std::fprintf(stderr, "cannot write %s\n", data.c_str());
    return 1;
  }
  vok::Program p;
  if (!bench::openDocument(p, data)) {
    std::fprintf(stderr, "cannot open %s\n", data.c_str());
    return 1;
  }
  const std::string awk = "LC_ALL=C awk '{c[substr($0," + std::to_string(bench::kKeyStart) + "," +
                          std::to_string(bench::kKeyWidth) + ")]++} END{for (k in c) print \"[\" k \"]\", c[k]}' '" +
                          data + "' | LC_ALL=C sort > '" + theirs + "'";
  std::vector<double> o, t;
  Ours got;
  for (int r = 0; r < runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    got = tally(p, records, ours);
    o.push_back(bench::secondsSince(t0));
    t.push_back(bench::timeCommand(awk));
  }
  const size_t awkDistinct = lineCount(theirs);
  if (got.distinct != awkDistinct || got.counted != records) {
    std::fprintf(stderr, "counts differ: ours %zu texts over %lld records, awk %zu texts\n", got.distinct,
                 static_cast<long long>(got.counted), awkDistinct);
    return 1;
  }
  std::printf("%lld records, %zu distinct texts (both)\n", static_cast<long long>(records), got.distinct);
  bench::report("tally of one 10-byte item (median):", bench::median(o), "awk count | LC_ALL=C sort (median):",
                bench::median(t));
  std::filesystem::remove_all(dir);
  return 0;
}
