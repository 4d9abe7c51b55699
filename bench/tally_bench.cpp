// The item tally's pass over one 10-byte item of a generated file of
// 1,000,000 records (beyond the window's record limit: the logic alone,
// reading, counting and the listing written to a results file), beside GNU
// awk counting the same columns and sort (LC_ALL=C) ordering the result, on
// the same file in the same run. The listed texts must be the same, in the
// same order, and their counts must add up to the records.
//   tally_bench [records (1000000)] [runs (3)]
#include "restructure_bench_common.h"
#include "stats/ResultsFile.h"
#include "stats/descriptive/Tally.h"

namespace {

// The "[text]" of every listed line, and the sum of the counts.
struct Listing {
  std::vector<std::string> texts;
  int64_t counted = 0;
};

// Ours: "[" 10 bytes "]" count ...; awk's: "[" 10 bytes "] " count.
Listing listing(const std::string& path) {
  Listing l;
  const std::string s = bench::readAll(path);
  for (size_t at = 0; at < s.size();) {
    size_t end = s.find('\n', at);
    if (end == std::string::npos) end = s.size();
    if (s[at] == '[' && end - at > 12 && s[at + 11] == ']') {
      l.texts.push_back(s.substr(at, 12));
      l.counted += std::atoll(s.c_str() + at + 12);
    }
    at = end + 1;
  }
  return l;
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
  const vok::ItemTallyRequest request{{1}};  // the key number, 10 bytes
  std::vector<double> o, t;
  for (int r = 0; r < runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    {
      vok::ResultsFile out(p);
      if (!out.open(QString::fromStdString(ours), true) ||
          vok::tallyBody(p, request, {1, records}, out, {}) != vok::AnalysisEnd::Done) {
        std::fprintf(stderr, "the tally did not complete\n");
        return 1;
      }
    }  // closed: the listing is on its way to the file
    o.push_back(bench::secondsSince(t0));
    t.push_back(bench::timeCommand(awk));
  }
  const Listing got = listing(ours), want = listing(theirs);
  if (got.texts != want.texts || got.counted != records || want.counted != records) {
    std::fprintf(stderr, "listings differ: ours %zu texts over %lld records, awk %zu over %lld\n", got.texts.size(),
                 static_cast<long long>(got.counted), want.texts.size(), static_cast<long long>(want.counted));
    return 1;
  }
  std::printf("%lld records, %zu distinct texts, the same order (both)\n\n", static_cast<long long>(records),
              got.texts.size());
  bench::compare("item tally, one 10-byte item", "tally of one 10-byte item, listing written:", o,
                 "awk count | LC_ALL=C sort > FILE:", t, 1.0);
  std::filesystem::remove_all(dir);
  return 0;
}
