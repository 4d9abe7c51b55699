// The amplitude spectrum of the largest series the series window holds
// (500,000 samples) and of the largest prime length below it (499,979),
// beside NumPy's rfft of the same samples (a fixed-seed mix of sines and
// noise) in the same run: the times (best of a few runs), their ratio, and
// the largest amplitude difference as a fraction of the largest amplitude.
// Then the drawing of the 500,000 samples as lines on the graph's picture.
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

double runNumpy(const std::string& script, const std::string& in, const std::string& out, int runs) {
  const std::string cmd = "/usr/bin/python3 " + script + " " + in + " " + out + " " + std::to_string(runs);
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return -1;
  char buf[64] = {};
  const bool got = std::fgets(buf, sizeof buf, f) != nullptr;
  pclose(f);
  return got ? std::atof(buf) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  // The picture needs the GUI's palette, not a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string dir = QDir::tempPath().toStdString();
  const std::string script = std::string(VOK_BENCH_DIR) + "/series_spectrum_numpy.py";
  for (int64_t n : {int64_t{500000}, int64_t{499979}}) {
    const std::vector<double> x = series(n);
    const std::string in = dir + "/series_bench_x.bin", out = dir + "/series_bench_amp.bin";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(x.data()), static_cast<std::streamsize>(x.size() * sizeof(double)));

    double ours = 1e30;
    std::vector<double> amp;
    for (int r = 0; r < runs; ++r) {
      const auto t0 = std::chrono::steady_clock::now();
      amp = vok::amplitudeSpectrum(x.data(), n, vok::kNoWindow);
      ours = std::min(ours, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    const double numpy = runNumpy(script, in, out, runs);
    std::vector<double> ref(static_cast<size_t>(n / 2));
    std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(ref.data()), static_cast<std::streamsize>(ref.size() * sizeof(double)));
    double largest = 0, diff = 0;
    for (size_t k = 1; k < amp.size(); ++k) {
      largest = std::max(largest, std::fabs(ref[k - 1]));
      diff = std::max(diff, std::fabs(amp[k] - ref[k - 1]));
    }
    std::printf("N %lld: ours %.4f s, numpy rfft %.4f s, ratio %.2f, largest difference %.3g of the largest amplitude\n",
                static_cast<long long>(n), ours, numpy, numpy > 0 ? ours / numpy : 0.0, largest > 0 ? diff / largest : 0.0);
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
