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

// Code that ran before in the process (the GUI libraries) can leave the
// upper halves of the vector registers in use; the transform library's
// scalar code then pays a state transition on its instructions (planning
// 500,000 samples took five times as long). Clearing them costs nothing.
#if defined(__x86_64__)
__attribute__((target("avx"))) void clearUpperVectorsAvx() { __builtin_ia32_vzeroupper(); }
void clearUpperVectors() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) clearUpperVectorsAvx();
}
#else
void clearUpperVectors() {}
#endif

struct FftwFree {
  void operator()(void* a) const { fftw_free(a); }
};
using RealBuffer = std::unique_ptr<double, FftwFree>;
using ComplexBuffer = std::unique_ptr<fftw_complex, FftwFree>;

// One plan per length, made by estimate (not by measuring) so that the
// same samples always give the same amplitudes, on arrays of the alignment
// FFTW allocates. The plans live as long as the program; they run on the
// output buffer of the length last used, kept too (4 MB for 500,000
// samples), and read the samples where they lie when those are so aligned
// and need no weights (the plan leaves its input as it is); else a copy
// goes through an input buffer of the same alignment.
struct Transform {
  int64_t n = 0;
  fftw_plan plan = nullptr;
  RealBuffer in;
  ComplexBuffer out;
  double* input() {
    if (!in) in.reset(fftw_alloc_real(static_cast<size_t>(n)));
    return in.get();
  }
};

constexpr unsigned kPlanFlags = FFTW_ESTIMATE | FFTW_PRESERVE_INPUT;

bool readsInPlace(const double* x, int window) {
  return window == kNoWindow && fftw_alignment_of(const_cast<double*>(x)) == 0;
}

Transform& transformFor(int64_t n, const double* x, int window) {
  // Never destroyed, so the plans stay reachable to the very end.
  static auto& plans = *new std::map<int64_t, fftw_plan>;
  static auto& last = *new Transform;
  if (last.n == n) return last;
  last.in.reset();
  last.out.reset(fftw_alloc_complex(static_cast<size_t>(n / 2 + 1)));
  last.n = n;
  auto it = plans.find(n);
  if (it == plans.end()) {
    // Planning by estimate touches neither array.
    double* planIn = readsInPlace(x, window) ? const_cast<double*>(x) : last.input();
    it = plans.emplace(n, fftw_plan_dft_r2c_1d(static_cast<int>(n), planIn, last.out.get(), kPlanFlags)).first;
  }
  last.plan = it->second;
  return last;
}

}  // namespace

std::vector<double> amplitudeSpectrum(const double* x, int64_t n, int window) {
  std::vector<double> amp(static_cast<size_t>(std::max<int64_t>(n, 0) / 2 + 1), 0.0);
  amplitudeSpectrum(x, n, window, amp.data(), amp.size());
  return amp;
}

void amplitudeSpectrum(const double* x, int64_t n, int window, double* amp, size_t size) {
  if (n < 2) return;
  clearUpperVectors();
  Transform& t = transformFor(n, x, window);
  double* in;
  if (readsInPlace(x, window)) {
    in = const_cast<double*>(x);
  } else {
    in = t.input();
    if (window == kNoWindow)
      std::copy(x, x + n, in);
    else
      for (int64_t i = 0; i < n; ++i) in[i] = windowWeight(window, i, n) * x[i];
  }
  // The plan was made on arrays of the same alignment.
  fftw_execute_dft_r2c(t.plan, in, t.out.get());
  const double scale = 2.0 / static_cast<double>(n);
  const int64_t last = std::min<int64_t>(n / 2, static_cast<int64_t>(size) - 1);
  const fftw_complex* out = t.out.get();
  for (int64_t k = 1; k <= last; ++k) amp[k] = scale * std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
}

}  // namespace vok
