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
//
// An even length n = 2m is transformed as m complex samples (the even
// samples the real parts, the odd ones the imaginary parts) and the halves
// unpicked afterwards: FFTW plans a complex length in a fraction of the time
// it plans the real one (for 500,000 samples about a sixth), and the first
// call of a length is mostly planning. An odd length keeps the real plan.
struct Transform {
  int64_t n = 0;
  bool half = false;  // even length: the complex transform of n / 2
  fftw_plan plan = nullptr;
  RealBuffer in;
  ComplexBuffer out;
  // exp(-2 pi i k / n) = fine[k % step] * coarse[k / step], for the unpicking
  int64_t step = 0;
  std::vector<double> fine, coarse;
  double* input() {
    if (!in) in.reset(fftw_alloc_real(static_cast<size_t>(n)));
    return in.get();
  }
};

constexpr unsigned kPlanFlags = FFTW_ESTIMATE | FFTW_PRESERVE_INPUT;

bool readsInPlace(const double* x, int window) {
  return window == kNoWindow && fftw_alignment_of(const_cast<double*>(x)) == 0;
}

// cos and sin of -2 pi k / n for k = first, first + by, ... (count of them)
// as pairs, each from its own exact fraction of the circle.
std::vector<double> turns(int64_t n, int64_t by, int64_t count) {
  constexpr double pi = 3.141592653589793;
  std::vector<double> t(static_cast<size_t>(2 * count));
  for (int64_t j = 0; j < count; ++j) {
    const double a = -2 * pi * static_cast<double>(j * by) / static_cast<double>(n);
    t[static_cast<size_t>(2 * j)] = std::cos(a);
    t[static_cast<size_t>(2 * j + 1)] = std::sin(a);
  }
  return t;
}

Transform& transformFor(int64_t n, const double* x, int window) {
  // Never destroyed, so the plans stay reachable to the very end.
  static auto& plans = *new std::map<int64_t, fftw_plan>;
  static auto& last = *new Transform;
  if (last.n == n) return last;
  const bool half = n % 2 == 0;
  const int64_t m = n / 2;
  last.in.reset();
  last.out.reset(fftw_alloc_complex(static_cast<size_t>(m + 1)));
  last.n = n;
  last.half = half;
  if (half) {
    last.step = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(static_cast<double>(m))));
    last.fine = turns(n, 1, last.step);
    last.coarse = turns(n, last.step, m / last.step + 1);
  } else {
    last.fine.clear();
    last.coarse.clear();
  }
  auto it = plans.find(n);
  if (it == plans.end()) {
    // Planning by estimate touches neither array.
    double* planIn = readsInPlace(x, window) ? const_cast<double*>(x) : last.input();
    const fftw_plan plan =
        half ? fftw_plan_dft_1d(static_cast<int>(m), reinterpret_cast<fftw_complex*>(planIn), last.out.get(),
                                FFTW_FORWARD, kPlanFlags)
             : fftw_plan_dft_r2c_1d(static_cast<int>(n), planIn, last.out.get(), kPlanFlags);
    it = plans.emplace(n, plan).first;
  }
  last.plan = it->second;
  return last;
}

// The amplitudes 1..last of the real samples whose halves z (even samples
// real, odd imaginary) the complex transform of m = n / 2 turned into Z:
// X(k) = E(k) + w^k O(k), E(k) = (Z(k) + conj Z(m-k)) / 2,
// O(k) = (Z(k) - conj Z(m-k)) / 2i, w = exp(-2 pi i / n), Z(m) = Z(0).
void unpickHalves(const Transform& t, int64_t last, double* amp) {
  const int64_t m = t.n / 2;
  const fftw_complex* z = t.out.get();
  const double scale = 1.0 / static_cast<double>(t.n);  // 2/n of the halves' doubled sums
  const double* fine = t.fine.data();
  const double* coarse = t.coarse.data();
  for (int64_t k = 1; k <= last; ++k) {
    const fftw_complex& a = z[k == m ? 0 : k];
    const fftw_complex& b = z[m - k];
    const double er = a[0] + b[0], ei = a[1] - b[1];
    const double orr = a[1] + b[1], oi = b[0] - a[0];
    const double* f = fine + 2 * (k % t.step);
    const double* c = coarse + 2 * (k / t.step);
    const double wr = f[0] * c[0] - f[1] * c[1], wi = f[0] * c[1] + f[1] * c[0];
    const double xr = er + wr * orr - wi * oi, xi = ei + wr * oi + wi * orr;
    amp[k] = scale * std::sqrt(xr * xr + xi * xi);
  }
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
  const int64_t last = std::min<int64_t>(n / 2, static_cast<int64_t>(size) - 1);
  if (t.half) {
    fftw_execute_dft(t.plan, reinterpret_cast<fftw_complex*>(in), t.out.get());
    unpickHalves(t, last, amp);
    return;
  }
  fftw_execute_dft_r2c(t.plan, in, t.out.get());
  const double scale = 2.0 / static_cast<double>(n);
  const fftw_complex* out = t.out.get();
  for (int64_t k = 1; k <= last; ++k) amp[k] = scale * std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
}

}  // namespace vok
