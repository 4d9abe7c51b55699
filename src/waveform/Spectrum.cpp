#include "waveform/Spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace vok {

double windowWeight(int window, int64_t i, int64_t n) {
  constexpr double pi = 3.141592653589793;
  if (window != kHannWindow && window != kHammingWindow) return 1.0;
  const double c = std::cos(2 * pi * static_cast<double>(i) / static_cast<double>(n));
  switch (window) {
    case kHannWindow:
      return 0.5 - 0.5 * c;
    case kHammingWindow:
      return 0.54 - 0.46 * c;
    default:
      return 1.0;
  }
}

namespace {

struct FftwFree {
  void operator()(void* a) const { fftw_free(a); }
};
using RealBuffer = std::unique_ptr<double, FftwFree>;
using ComplexBuffer = std::unique_ptr<fftw_complex, FftwFree>;

// One plan per length, made by estimate (not by measuring) so that the
// same samples always give the same amplitudes. The plans live as long as
// the program; each run executes one on buffers of its own.
fftw_plan planFor(int64_t n) {
  // Never destroyed, so the plans stay reachable to the very end.
  static auto& plans = *new std::map<int64_t, fftw_plan>;
  auto it = plans.find(n);
  if (it != plans.end()) return it->second;
  RealBuffer in(fftw_alloc_real(static_cast<size_t>(n)));
  ComplexBuffer out(fftw_alloc_complex(static_cast<size_t>(n / 2 + 1)));
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), in.get(), out.get(), FFTW_ESTIMATE);
  plans.emplace(n, plan);
  return plan;
}

}  // namespace

std::vector<double> amplitudeSpectrum(const double* x, int64_t n, int window) {
  std::vector<double> amp(static_cast<size_t>(n / 2 + 1), 0.0);
  if (n < 2) return amp;
  RealBuffer in(fftw_alloc_real(static_cast<size_t>(n)));
  ComplexBuffer out(fftw_alloc_complex(static_cast<size_t>(n / 2 + 1)));
  if (window == kNoWindow)
    std::copy(x, x + n, in.get());
  else
    for (int64_t i = 0; i < n; ++i) in.get()[i] = windowWeight(window, i, n) * x[i];
  fftw_execute_dft_r2c(planFor(n), in.get(), out.get());
  const double scale = 2.0 / static_cast<double>(n);
  for (int64_t k = 1; k <= n / 2; ++k) {
    const fftw_complex& X = out.get()[k];
    amp[static_cast<size_t>(k)] = scale * std::sqrt(X[0] * X[0] + X[1] * X[1]);
  }
  return amp;
}

}  // namespace vok
