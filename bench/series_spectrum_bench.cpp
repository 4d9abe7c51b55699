// The amplitude spectrum of the largest series the series window holds
// (500,000 samples), of the largest prime length below it (499,979) and of
// 2^19 samples, beside NumPy's rfft of the same samples (a fixed-seed mix of
// sines and noise) in the same run: the first call's time (ours makes its
// plan and buffers there) and the median of the calls after it, their
// ratios, and the largest amplitude difference as a fraction of the largest
// amplitude. Then the drawing of the 500,000 samples as lines on the
// graph's picture.
#include <QGuiApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/PictureCanvas.h"
#include "waveform/SeriesData.h"
#include "waveform/SeriesGraph.h"
#include "waveform/Spectrum.h"

namespace {

std::vector<double> series(int64_t n) {
  std::mt19937_64 rng(20261214);
  std::normal_distribution<double> noise(0, 0.3);
  std::vector<double> x(static_cast<size_t>(n));
  constexpr double pi = 3.141592653589793;
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / 8000.0;
    x[static_cast<size_t>(i)] =
        3 * std::sin(2 * pi * 440 * t) + 1.5 * std::sin(2 * pi * 1234.5 * t + 0.3) + 0.7 * std::cos(2 * pi * 50 * t) + noise(rng);
  }
  return x;
}

// NumPy's first call and the times of the calls after it.
struct Times {
  double first = -1;
  std::vector<double> rest;
};

Times runNumpy(const std::string& script, const std::string& in, const std::string& out, int runs) {
  const std::string cmd = "/usr/bin/python3 " + script + " " + in + " " + out + " " + std::to_string(runs);
  Times t;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return t;
  char buf[64] = {};
  while (std::fgets(buf, sizeof buf, f)) {
    if (t.first < 0) t.first = std::atof(buf);
    else t.rest.push_back(std::atof(buf));
  }
  pclose(f);
  return t;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void summary(const std::string& what, double ours, double ref, double goal) {
  const double r = ref > 0 ? ours / ref : 0.0;
  std::printf("  %-40s ours %.4f s, numpy %.4f s, ratio %.2f (goal <= %.2f: %s)\n", what.c_str(), ours, ref, r, goal,
              r <= goal ? "met" : "not met");
  std::printf("SUMMARY\t%s\t%.4f\t%.4f\t%.2f\t%.2f\n", what.c_str(), ours, ref, r, goal);
}

}  // namespace

int main(int argc, char** argv) {
  // The picture needs the GUI's palette, not a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string dir = QDir::tempPath().toStdString();
  const std::string script = std::string(VOK_BENCH_DIR) + "/series_spectrum_numpy.py";
  for (int64_t n : {int64_t{500000}, int64_t{499979}, int64_t{524288}}) {
    const std::vector<double> x = series(n);
    const std::string in = dir + "/series_bench_x.bin", out = dir + "/series_bench_amp.bin";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(x.data()), static_cast<std::streamsize>(x.size() * sizeof(double)));

    // As the window calls it: into the spectrum array it keeps.
    std::vector<double> amp(static_cast<size_t>(n / 2 + 1), 0.0);
    double first = 0;
    std::vector<double> rest;
    for (int r = 0; r <= runs; ++r) {
      const auto t0 = std::chrono::steady_clock::now();
      vok::amplitudeSpectrum(x.data(), n, vok::kNoWindow, amp.data(), amp.size());
      const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (r == 0) first = t;
      else rest.push_back(t);
    }
    const Times numpy = runNumpy(script, in, out, runs);
    std::vector<double> ref(static_cast<size_t>(n / 2));
    std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(ref.data()), static_cast<std::streamsize>(ref.size() * sizeof(double)));
    double largest = 0, diff = 0;
    for (size_t k = 1; k < amp.size(); ++k) {
      largest = std::max(largest, std::fabs(ref[k - 1]));
      diff = std::max(diff, std::fabs(amp[k] - ref[k - 1]));
    }
    std::printf("N %lld: largest difference %.3g of the largest amplitude; later calls ours min %.4f s, numpy min %.4f s\n",
                static_cast<long long>(n), largest > 0 ? diff / largest : 0.0,
                *std::min_element(rest.begin(), rest.end()),
                numpy.rest.empty() ? -1.0 : *std::min_element(numpy.rest.begin(), numpy.rest.end()));
    const std::string name = "spectrum N " + std::to_string(n);
    summary(name + ", first call", first, numpy.first, 1.0);
    summary(name + ", later calls (median)", median(rest), median(numpy.rest), 1.0);
    std::printf("\n");
    std::fflush(stdout);
    std::remove(in.c_str());
    std::remove(out.c_str());
  }
  // The whole series drawn once as the window draws it.
  vok::SeriesState s;
  const std::vector<double> x = series(vok::kSeriesLimit);
  s.seriesData.assign(1, 0.0);
  s.seriesData.insert(s.seriesData.end(), x.begin(), x.end());
  s.count = vok::kSeriesLimit;
  s.viewLast = s.count;
  vok::PictureCanvas pic(10440, 4440);
  vok::initialView(s, pic.scaleWidth(), pic.scaleHeight());
  vok::fitToHeight(s, pic.scaleHeight());
  double draw = 1e30;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    vok::drawSeries(pic, s, false);
    draw = std::min(draw, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::printf("drawing %lld samples as lines: %.4f s\n", static_cast<long long>(s.count), draw);
  return 0;
}
