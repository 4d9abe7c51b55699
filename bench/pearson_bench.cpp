// The Pearson matrix of 10 items over a generated file of 1,000,000 records
// (no zero values), reading included, beside NumPy computing the same
// matrix from the same file (columns sliced from the bytes). Both matrices
// are compared to 1e-9. Then the frequency distribution's reading of one
// item beside NumPy reading the same column. NumPy is timed inside Python,
// without its start-up.
//   pearson_bench [records (1000000)] [runs (3)]
#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "restructure_bench_common.h"
#include "stats/ResultsFile.h"
#include "stats/correlation/Pearson.h"
#include "stats/descriptive/Distribution.h"

namespace {

// The start is counted from 1 and the ID fills bytes 1 to 8, so the ten items take bytes 9 to 88
// of each record. The same three numbers go to the NumPy scripts, which slice the columns by them.
constexpr int kItems = 10, kWidth = 8, kFirst = 9;  // items 1..10 start at byte 9

// The fixed seed gives the same file on every run. One base draw per record is shared by all
// items, weighted from 0.1 for the first to 1.0 for the last, so the later items correlate more
// strongly.
bool generate(const std::string& path, int64_t records) {
  std::mt19937_64 rng(20261213);
  std::normal_distribution<double> noise(0, 1);
  char buf[32];
  return bench::writeNumericFile(path, kItems, kWidth, 256, records, [&](int64_t, std::string& rec) {
    const double base = noise(rng);
    for (int i = 0; i < kItems; ++i) {
      // Correlated values, never 0: 100..900 with two decimals.
      double v = 500 + 100 * (base * (i + 1) / kItems + noise(rng));
      // The clamp also keeps the printed text at exactly 8 bytes, as in "  100.00". A longer text
      // would lengthen the record and move everything behind it.
      v = std::clamp(v, 100.0, 900.0);
      std::snprintf(buf, sizeof buf, "%8.2f", v);
      // The offset counts from 0: i = 0 writes at byte 8 and i = 9 at byte 80, ending before byte
      // 88.
      rec.replace(static_cast<size_t>(kFirst - 1 + i * kWidth), kWidth, buf);
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  const std::string dir = bench::workFolder("pearson_bench");
  const std::string data = dir + "/data.txt";
  if (!generate(data, records)) return 1;

  vok::Program p;
  p.appDir = QString::fromStdString(dir) + "/";
  if (!bench::openDocument(p, data)) return 1;
  vok::PearsonRequest r;
  // One mark per item from 0 to 10. Item 0 is the ID, so its mark is cleared to keep it out of the
  // matrix.
  r.marks.assign(kItems + 1, 1);
  r.marks[0] = 0;
  r.first = 1;
  r.last = p.store.recordCount();
  const QString kekka = QString::fromStdString(dir) + "/KEKKA.TXT";
  std::vector<double> ours;
  for (int run = 0; run < runs; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    {
      // The report is opened, filled and closed inside the timed part, so writing it counts
      // towards our time.
      vok::ResultsFile out(p);
      if (!out.open(kekka, true)) return 1;
      if (vok::pearsonBlock(p, r, out, {}) != vok::PearsonEnd::Done) return 1;
      out.close();
    }
    ours.push_back(bench::secondsSince(t0));
  }

  const std::string npOut = dir + "/numpy.txt";
  const std::string script = std::string(VOK_BENCH_DIR) + "/pearson_numpy.py";
  // The returned wall time is dropped because it includes Python's start-up. The script prints its
  // own times, which are read from the redirected output.
  bench::timeCommand("/usr/bin/python3 " + script + " " + data + " 256 " + std::to_string(kFirst) + " " +
                     std::to_string(kWidth) + " " + std::to_string(kItems) + " " + std::to_string(runs) + " > " + npOut);
  const std::vector<double> numpy = bench::scriptTimes(npOut);
  if (numpy.empty()) {
    std::fprintf(stderr, "no times from %s\n", script.c_str());
    return 1;
  }

  // Our value lines " a , b , n , r ".
  std::map<std::pair<int, int>, double> mine;
  std::ifstream kin(kekka.toStdString());
  std::string line;
  while (std::getline(kin, line)) {
    int a, b;
    long long n;
    double v;
    // Lines that don't give all four numbers, such as headings, are passed over. Only the last
    // run's report is there if opening replaces the file, and a repeated pair would simply
    // overwrite its entry.
    if (std::sscanf(line.c_str(), " %d , %d , %lld , %lf", &a, &b, &n, &v) == 4) mine[{a, b}] = v;
  }
  std::ifstream nin(npOut);
  double worst = 0;
  int compared = 0;
  while (std::getline(nin, line)) {
    int a, b;
    double v;
    // The line of times starts with a word, so it fails here and is skipped.
    if (std::sscanf(line.c_str(), "%d %d %lf", &a, &b, &v) != 3) continue;
    // NumPy's pairs count from 0 and ours from item 1, so its pair 0 0 is looked up as 1 1.
    auto it = mine.find({a + 1, b + 1});
    if (it == mine.end()) {
      std::fprintf(stderr, "pair %d/%d missing\n", a + 1, b + 1);
      return 1;
    }
    worst = std::max(worst, std::fabs(it->second - v));
    ++compared;
  }
  std::printf("records %lld, items %d, pairs %d\n", static_cast<long long>(records), kItems, compared);
  std::printf("largest difference %.3g (%s)\n\n", worst, worst <= 1e-9 ? "agree" : "DIFFER");
  bench::compare("Pearson matrix, 10 items (NumPy)", "pearsonBlock, reading and report included:", ours,
                 "NumPy corrcoef, reading included, inside Python:", numpy, 1.0);

  // The frequency distribution's reading of one item, on the same file.
  std::vector<double> dist;
  double sum = 0;
  size_t count = 0;
  for (int run = 0; run < runs; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    const std::vector<double> v = vok::readValues(p, 1, 1, records);
    dist.push_back(bench::secondsSince(t0));
    count = v.size();
    // Starting again from zero leaves the sum of the last run alone, matching the count beside it.
    // The adding is done after the time is taken.
    sum = 0;
    for (double x : v) sum += x;
  }
  const std::string colOut = dir + "/column.txt";
  bench::timeCommand("/usr/bin/python3 " + std::string(VOK_BENCH_DIR) + "/column_numpy.py " + data + " 256 " +
                     std::to_string(kFirst) + " " + std::to_string(kWidth) + " " + std::to_string(runs) + " > " +
                     colOut);
  const std::vector<double> column = bench::scriptTimes(colOut);
  size_t theirCount = 0;
  double theirSum = 0;
  {
    std::ifstream in(colOut);
    // Skips the line of times, so that the count and the sum come next.
    std::getline(in, line);
    in >> theirCount >> theirSum;
  }
  // The counts must agree exactly, the sums only to a millionth of NumPy's, since adding in
  // another order rounds differently.
  if (column.empty() || count != theirCount || std::fabs(sum - theirSum) > 1e-6 * std::fabs(theirSum)) {
    std::fprintf(stderr, "the item's values differ: ours %zu summing to %.6f, numpy %zu summing to %.6f\n", count, sum,
                 theirCount, theirSum);
    return 1;
  }
  bench::compare("frequency distribution, reading one item (NumPy)", "readValues, one item of 8 bytes:", dist,
                 "NumPy, the column as float64, inside Python:", column, 1.0);
  std::filesystem::remove_all(dir);
  // The full 10 by 10 matrix is expected, both halves and the diagonal, so 100 pairs. Without the
  // count, an output with no pairs would pass with a largest difference of 0.
  return worst <= 1e-9 && compared == kItems * kItems ? 0 : 1;
}
