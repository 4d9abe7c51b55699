// The permutation test of the U-test window: 1000 pooled values (500 and
// 500) reassigned 1,000,000 times through the window's own run, the event
// loop let through when it is due and the labels refreshed at their
// cadence, beside NumPy making the same number of shuffles and sums of the
// same values (vectorised in batches, timed inside Python). Prints both
// times and the ratio, and the time of the reassignments alone, without
// the window.
//   utest_perm_bench [reassignments (1000000)] [runs (3)]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/Program.h"
#include "restructure_bench_common.h"
#include "editing/ClipFile.h"
#include "platform/EventPump.h"
#include "stats/inference/FrmU.h"
#include "stats/inference/UTest.h"

namespace {

// A clip file of one column of values.
void writeClip(const QString& path, const std::vector<double>& v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " %zu \r\n", v.size());
  std::string s = buf;
  for (size_t r = 1; r <= v.size(); ++r) {
    std::snprintf(buf, sizeof buf, " %zu \r\n", r);
    s += buf;
  }
  s += " 1 \r\n 1 \r\n";
  for (double x : v) {
    std::snprintf(buf, sizeof buf, "\"%.1f\"\r\n", x);
    s += buf;
  }
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(s.data(), static_cast<qint64>(s.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const long long count = argc > 1 ? std::max(1LL, std::atoll(argv[1])) : 1000000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  QTemporaryDir dir;
  vok::Program p;
  p.appDir = dir.path() + QStringLiteral("/");
  p.events.install(std::make_unique<vok::QtEventPump>());

  // Values of one decimal, never 0 (a 0 is no value of a group).
  std::mt19937_64 rng(20261214);
  std::uniform_int_distribution<int> tenths(1, 1000);
  std::vector<double> g1(500), g2(500);
  for (double& x : g1) x = tenths(rng) / 10.0;
  for (double& x : g2) x = (tenths(rng) + 50) / 10.0;

  vok::FrmU* w = vok::FrmU::showWindow(p);
  w->seed = [] { return uint64_t{1}; };
  writeClip(vok::clipFilePath(p), g1);
  w->mnuPST1->trigger();
  writeClip(vok::clipFilePath(p), g2);
  w->mnuPST2->trigger();
  w->Text5->setText(QString::number(count));
  std::vector<double> ours;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    w->Command5->click();
    ours.push_back(bench::secondsSince(t0));
  }
  std::printf("window run: %lld reassignments, %s larger, rates %s: median %.3f s\n", count,
              w->Label37->text().trimmed().toUtf8().constData(), w->Label42->text().toUtf8().constData(),
              bench::median(ours));

  // The same reassignments without the window: what the event loop and the
  // labels add.
  {
    std::mt19937_64 gen(1);
    vok::Permutation perm(g1, g2, gen);
    const auto t1 = std::chrono::steady_clock::now();
    for (long long k = 0; k < count; ++k) perm.step();
    const double bare = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    std::printf("reassignments alone: %lld larger: %.3f s\n", perm.larger(), bare);
  }

  const std::string in = (dir.path() + QStringLiteral("/pooled.bin")).toStdString();
  std::vector<double> pooled = g1;
  pooled.insert(pooled.end(), g2.begin(), g2.end());
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(pooled.data()), static_cast<std::streamsize>(pooled.size() * sizeof(double)));
  const std::string out = (dir.path() + QStringLiteral("/numpy.txt")).toStdString();
  bench::timeCommand("/usr/bin/python3 " + std::string(VOK_BENCH_DIR) + "/utest_perm_numpy.py " + in + " 500 " +
                     std::to_string(count) + " " + std::to_string(runs) + " > " + out);
  const std::vector<double> numpy = bench::scriptTimes(out);
  long long larger = -1;
  {
    std::ifstream f(out);
    std::string line;
    std::getline(f, line);
    f >> larger;
  }
  delete w;
  if (numpy.empty()) {
    std::fprintf(stderr, "no times from utest_perm_numpy.py\n");
    return 1;
  }
  std::printf("numpy: %lld shuffles and sums, %lld larger\n\n", count, larger);
  char what[96];
  std::snprintf(what, sizeof what, "U-test permutation, %lld reassignments (NumPy)", count);
  bench::compare(what, "the window's run:", ours, "NumPy in batches, inside Python:", numpy, 1.0);
  return 0;
}
