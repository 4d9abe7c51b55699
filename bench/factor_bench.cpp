// The factor analysis of 50 items over a generated file of 100,000 records
// (three factors plus noise), with scripted answers (3 factors, SMC,
// iterated, at most 25 cycles, eps 0.0001, varimax eps 0.00001, the
// scores), from the intake to the closed report, beside NumPy doing the
// same steps on the same file. The iterated loadings of the report are
// compared with NumPy's to 1e-4, each column up to its sign. NumPy is timed
// inside Python, without its start-up.
//   factor_bench [records (100000)] [runs (3)]
#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>

#include "factor_answers.h"
#include "restructure_bench_common.h"
#include "speech/DialogPort.h"
#include "stats/multivariate/FactorAnalysis.h"

namespace {

constexpr int kItems = 50, kWidth = 8, kFirst = 9, kRecLen = 512;

bool generate(const std::string& path, int64_t records) {
  std::mt19937_64 rng(20261214);
  std::normal_distribution<double> noise(0, 1);
  char buf[32];
  return bench::writeNumericFile(path, kItems, kWidth, kRecLen, records, [&](int64_t, std::string& rec) {
    const double f[3] = {noise(rng), noise(rng), noise(rng)};
    for (int i = 0; i < kItems; ++i) {
      // Each item loads mainly on one of the factors, a little on the next.
      const double v = 500 + 60 * f[i % 3] + 25 * f[(i + 1) % 3] + 50 * noise(rng);
      std::snprintf(buf, sizeof buf, "%8.2f", v);
      rec.replace(static_cast<size_t>(kFirst - 1 + i * kWidth), kWidth, buf);
    }
  });
}

// The loadings table under the iterated heading of the report.
std::vector<std::vector<double>> iteratedLoadings(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line) && line.find("Iterated estimates of factor loading") == std::string::npos) {
  }
  for (int skip = 0; skip < 4 && std::getline(in, line); ++skip) {
  }
  std::vector<std::vector<double>> A;
  while (std::getline(in, line) && line.size() > 10 + 3 * 8) {
    std::vector<double> row;
    for (int f = 0; f < 3; ++f) row.push_back(std::atof(line.substr(static_cast<size_t>(10 + 8 * f), 8).c_str()));
    A.push_back(row);
  }
  return A;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 100000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  const std::string dir = bench::workFolder("factor_bench");
  const std::string data = dir + "/data.txt";
  if (!generate(data, records)) return 1;

  vok::Program p;
  p.appDir = QString::fromStdString(dir) + "/";
  if (!bench::openDocument(p, data)) return 1;
  std::vector<int> marks(kItems + 1, 1);
  marks[0] = 0;
  std::vector<double> ours;
  vok::AnalysisRun run;
  for (int r = 0; r < runs; ++r) {
    p.dialogs.install(std::make_unique<bench::FactorAnswers>());
    auto t0 = std::chrono::steady_clock::now();
    run = vok::factorAnalysis(p, marks, QString::fromStdString(dir), true, {});
    ours.push_back(bench::secondsSince(t0));
    if (run.end != vok::AnalysisEnd::Done) {
      std::fprintf(stderr, "the run did not end normally\n");
      return 1;
    }
  }

  const std::string npOut = dir + "/numpy.txt";
  const std::string script = std::string(VOK_BENCH_DIR) + "/factor_numpy.py";
  bench::timeCommand("/usr/bin/python3 " + script + " " + data + " " + std::to_string(kRecLen) + " " +
                     std::to_string(kFirst) + " " + std::to_string(kWidth) + " " + std::to_string(kItems) +
                     " 3 25 0.0001 " + std::to_string(runs) + " > " + npOut);
  const std::vector<double> numpy = bench::scriptTimes(npOut);
  if (numpy.empty()) {
    std::fprintf(stderr, "no times from %s\n", script.c_str());
    return 1;
  }

  const std::vector<std::vector<double>> mine = iteratedLoadings(run.path.toStdString());
  std::vector<std::vector<double>> theirs;
  std::ifstream nin(npOut);
  std::string line;
  while (std::getline(nin, line)) {
    std::istringstream s(line);
    std::vector<double> row(3);
    if (s >> row[0] >> row[1] >> row[2]) theirs.push_back(row);
  }
  if (mine.size() != kItems || theirs.size() != kItems) {
    std::fprintf(stderr, "loadings missing: ours %zu, numpy %zu rows\n", mine.size(), theirs.size());
    return 1;
  }
  double worst = 0;
  for (size_t f = 0; f < 3; ++f) {
    const double sign = mine[0][f] * theirs[0][f] < 0 ? -1 : 1;
    for (size_t i = 0; i < kItems; ++i) worst = std::max(worst, std::fabs(sign * mine[i][f] - theirs[i][f]));
  }
  std::printf("records %lld, items %d, factors 3\n", static_cast<long long>(records), kItems);
  std::printf("largest loading difference %.3g (%s)\n\n", worst, worst <= 1e-4 ? "agree" : "DIFFER");
  bench::compare("factor analysis, 50 items (NumPy)", "intake to closed report:", ours,
                 "NumPy, reading included, inside Python:", numpy, 1.0);
  std::filesystem::remove_all(dir);
  return worst <= 1e-4 ? 0 : 1;
}
