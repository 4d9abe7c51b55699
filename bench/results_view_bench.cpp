// The results viewer (KEKKA表示・編集) and the text viewer of showResult on a
// large results file made of the program's own blocks: a factor analysis
// report with its scores, run once, its block repeated up to the size
// asked. Each is timed from the call until its window is up with the text
// in it, in a process of its own so that its peak memory is its own: once
// with the whole file shown (the shown bound lifted), once as the program
// shows it (its newest blocks within kMostShownResults).
//   results_view_bench [MiB (64)] [runs (3)]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "factor_answers.h"
#include "restructure_bench_common.h"
#include "speech/DialogPort.h"
#include "speech/TextViewer.h"
#include "stats/ResultsFile.h"
#include "stats/ResultsReading.h"
#include "stats/frmKEKKA.h"
#include "stats/multivariate/FactorAnalysis.h"

namespace {

constexpr int kItems = 10, kWidth = 8, kFirst = 9, kRecLen = 128;

// One report block of the program's: a factor analysis of 2,000 records.
std::string oneBlock(const std::string& dir) {
  const std::string data = dir + "/data.txt";
  std::mt19937_64 rng(20261214);
  std::normal_distribution<double> noise(0, 1);
  char buf[32];
  if (!bench::writeNumericFile(data, kItems, kWidth, kRecLen, 2000, [&](int64_t, std::string& rec) {
        const double f[3] = {noise(rng), noise(rng), noise(rng)};
        for (int i = 0; i < kItems; ++i) {
          std::snprintf(buf, sizeof buf, "%8.2f", 500 + 60 * f[i % 3] + 25 * f[(i + 1) % 3] + 50 * noise(rng));
          rec.replace(static_cast<size_t>(kFirst - 1 + i * kWidth), kWidth, buf);
        }
      }))
    return {};
  vok::Program p;
  p.appDir = QString::fromStdString(dir) + "/";
  if (!bench::openDocument(p, data)) return {};
  p.dialogs.install(std::make_unique<bench::FactorAnswers>());
  std::vector<int> marks(kItems + 1, 1);
  marks[0] = 0;
  const vok::AnalysisRun run = vok::factorAnalysis(p, marks, QString::fromStdString(dir), true, {});
  if (run.end != vok::AnalysisEnd::Done) return {};
  return bench::readAll(run.path.toStdString());
}

long peakKiB() {
  rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// In the child: one window shown on path; prints the seconds and the peak
// memory it took.
int measure(const char* which, const char* path, bool whole) {
  if (whole) vok::setResultsShownBound(int64_t{1} << 40);
  vok::Program p;
  const long before = peakKiB();
  const QString file = QString::fromLocal8Bit(path);
  const auto t0 = std::chrono::steady_clock::now();
  double seconds = 0;
  int lines = 0;
  if (std::string(which) == "viewer") {
    vok::frmKEKKA* w = vok::frmKEKKA::instance(p);
    if (!w->openFile(file)) return 1;
    w->show();
    QApplication::processEvents();
    seconds = bench::secondsSince(t0);
    lines = w->RichTextBox1->blockCount();
  } else {
    // Modal: measured once the box is up, then closed.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* v = qobject_cast<vok::frmHelp*>(QApplication::activeModalWidget());
      if (!v || !v->isVisible()) return;
      poll.stop();
      seconds = bench::secondsSince(t0);
      lines = v->RichTextBox1->blockCount();
      v->cancel();
    });
    poll.start(1);
    vok::showResultsModal(p, file);
    if (seconds == 0) return 1;
  }
  std::printf("%.3f %ld %d\n", seconds, (peakKiB() - before) / 1024, lines);
  return 0;
}

struct Figure {
  double seconds = 0;
  long mib = 0;
  int lines = 0;
};

// A child process of this benchmark measuring one window.
bool child(const char* self, const char* which, const std::string& path, bool whole, Figure& f) {
  const std::string cmd = std::string("'") + self + "' --measure " + which + " '" + path + "' " + (whole ? "whole" : "shown");
  FILE* in = ::popen(cmd.c_str(), "r");
  if (!in) return false;
  const int got = std::fscanf(in, "%lf %ld %d", &f.seconds, &f.mib, &f.lines);
  return ::pclose(in) == 0 && got == 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 5 && std::string(argv[1]) == "--measure")
    return measure(argv[2], argv[3], std::string(argv[4]) == "whole");
  const int64_t mib = argc > 1 ? std::max(1LL, std::atoll(argv[1])) : 64;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  const std::string dir = bench::workFolder("results_view_bench");
  const std::string block = oneBlock(dir);
  if (block.empty()) {
    std::fprintf(stderr, "the factor analysis gave no block\n");
    return 1;
  }
  const std::string path = dir + "/KEKKA.TXT";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int64_t n = 0; n < (mib << 20); n += static_cast<int64_t>(block.size())) out << block;
  }
  std::printf("results file: %lld MiB of %zu-byte blocks (factor analysis, %d items, 2000 records); shown bound %lld MiB\n",
              static_cast<long long>(std::filesystem::file_size(path) >> 20), block.size(), kItems,
              static_cast<long long>(vok::kMostShownResults >> 20));
  for (const char* which : {"viewer", "showResult"})
    for (bool whole : {true, false}) {
      std::vector<double> t;
      std::vector<double> mem;
      Figure f;
      for (int r = 0; r < runs; ++r) {
        if (!child(argv[0], which, path, whole, f)) {
          std::fprintf(stderr, "%s failed\n", which);
          return 1;
        }
        t.push_back(f.seconds);
        mem.push_back(static_cast<double>(f.mib));
      }
      std::printf("%-10s %-6s %8d lines  min %6.2f s  median %6.2f s  max %6.2f s  peak memory %5.0f MiB\n", which,
                  whole ? "whole" : "shown", f.lines, bench::minimum(t), bench::median(t), bench::maximum(t),
                  bench::median(mem));
    }
  std::filesystem::remove_all(dir);
  return 0;
}
