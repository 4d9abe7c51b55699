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
// call of a length is mostly planning. A length whose transform has a large
// prime factor goes through a convolution with a chirp instead (below);
// other odd lengths keep the real plan.
enum class Way { Real, Halves, Chirp };

struct Transform {
  int64_t n = 0;
  Way way = Way::Real;
  fftw_plan plan = nullptr;
  RealBuffer in;
  ComplexBuffer out;
  // exp(-2 pi i k / n) = fine[k % step] * coarse[k / step], for the unpicking
  int64_t step = 0;
  std::vector<double> fine, coarse;
  // The chirp's way: the transform of the chirp divided by the smooth length
  // it is done in (out is the work array of that length).
  int64_t smooth = 0;
  ComplexBuffer kernel;
  std::vector<double> chirp;  // exp(-pi i j^2 / n) for j < n, as pairs
  double* input() {
    if (!in) in.reset(fftw_alloc_real(static_cast<size_t>(n)));
    return in.get();
  }
};

constexpr unsigned kPlanFlags = FFTW_ESTIMATE | FFTW_PRESERVE_INPUT;

bool readsInPlace(const double* x, int window) {
  return window == kNoWindow && fftw_alignment_of(const_cast<double*>(x)) == 0;
}

// cos and sin of -2 pi k / n for k = 0, by, 2 by, ... (count of them) as
// pairs, each from its own exact fraction of the circle.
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

int64_t largestPrimeFactor(int64_t n) {
  int64_t p = 1;
  for (int64_t d = 2; d * d <= n; ++d)
    while (n % d == 0) {
      p = d;
      n /= d;
    }
  return n > 1 ? n : p;
}

// The smallest length of the factors 2, 3 and 5 alone from at least.
int64_t smoothFrom(int64_t at) {
  for (int64_t m = at;; ++m) {
    int64_t r = m;
    for (int64_t f : {2, 3, 5})
      while (r % f == 0) r /= f;
    if (r == 1) return m;
  }
}

// FFTW transforms a length of a large prime factor p by Rader's way in a
// transform of p - 1, planned and run far slower than a smooth length (a
// second's planning for 499,979 samples). Bluestein's way does it as a
// convolution with the chirp c(j) = exp(pi i j^2 / n) in one smooth
// length M >= 2n - 1: X(k) = conj c(k) sum_j x(j) conj c(j) c(k - j).
constexpr int64_t kLargePrime = 256;

void prepareChirp(Transform& t) {
  const int64_t n = t.n, M = smoothFrom(2 * n - 1), twice = 2 * n;
  t.smooth = M;
  // j^2 mod 2n read off two small tables of exp(-2 pi i r / 2n).
  const int64_t step = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(static_cast<double>(twice))));
  const std::vector<double> fine = turns(twice, 1, step), coarse = turns(twice, step, twice / step + 1);
  t.chirp.resize(static_cast<size_t>(2 * n));
  for (int64_t j = 0; j < n; ++j) {
    const int64_t r = j * j % twice;
    const double* f = &fine[static_cast<size_t>(2 * (r % step))];
    const double* c = &coarse[static_cast<size_t>(2 * (r / step))];
    t.chirp[static_cast<size_t>(2 * j)] = f[0] * c[0] - f[1] * c[1];
    t.chirp[static_cast<size_t>(2 * j + 1)] = f[0] * c[1] + f[1] * c[0];
  }
  t.kernel.reset(fftw_alloc_complex(static_cast<size_t>(M)));
  // The kernel: conj chirp (that is c) at j and M - j, its transform over M.
  fftw_complex* k = t.kernel.get();
  std::fill(&k[0][0], &k[0][0] + 2 * M, 0.0);
  for (int64_t j = 0; j < n; ++j) {
    const double re = t.chirp[static_cast<size_t>(2 * j)], im = -t.chirp[static_cast<size_t>(2 * j + 1)];
    k[j][0] = re;
    k[j][1] = im;
    if (j > 0) {
      k[M - j][0] = re;
      k[M - j][1] = im;
    }
  }
  fftw_execute_dft(t.plan, k, k);
  const double inv = 1.0 / static_cast<double>(M);
  for (int64_t i = 0; i < 2 * M; ++i) (&k[0][0])[i] *= inv;
}

Transform& transformFor(int64_t n, const double* x, int window) {
  // Never destroyed, so the plans stay reachable to the very end.
  static auto& plans = *new std::map<int64_t, fftw_plan>;
  static auto& last = *new Transform;
  if (last.n == n) return last;
  const int64_t m = n / 2;
  last.n = n;
  last.in.reset();
  last.kernel.reset();
  last.chirp.clear();
  last.fine.clear();
  last.coarse.clear();
  last.way = largestPrimeFactor(n % 2 ? n : m) > kLargePrime ? Way::Chirp : n % 2 ? Way::Real : Way::Halves;
  if (last.way == Way::Chirp) {
    const int64_t M = smoothFrom(2 * n - 1);
    last.out.reset(fftw_alloc_complex(static_cast<size_t>(M)));
    auto it = plans.find(n);
    if (it == plans.end())
      it = plans.emplace(n, fftw_plan_dft_1d(static_cast<int>(M), last.out.get(), last.out.get(), FFTW_FORWARD,
                                             FFTW_ESTIMATE)).first;
    last.plan = it->second;
    prepareChirp(last);
    return last;
  }
  last.out.reset(fftw_alloc_complex(static_cast<size_t>(m + 1)));
  if (last.way == Way::Halves) {
    last.step = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(static_cast<double>(m))));
    last.fine = turns(n, 1, last.step);
    last.coarse = turns(n, last.step, m / last.step + 1);
  }
  auto it = plans.find(n);
  if (it == plans.end()) {
    // Planning by estimate touches neither array.
    double* planIn = readsInPlace(x, window) ? const_cast<double*>(x) : last.input();
    const fftw_plan plan =
        last.way == Way::Halves
            ? fftw_plan_dft_1d(static_cast<int>(m), reinterpret_cast<fftw_complex*>(planIn), last.out.get(),
                               FFTW_FORWARD, kPlanFlags)
            : fftw_plan_dft_r2c_1d(static_cast<int>(n), planIn, last.out.get(), kPlanFlags);
    it = plans.emplace(n, plan).first;
  }
  last.plan = it->second;
  return last;
}

// The chirp's way on the samples (weighted): x conj c, padded with zeros,
// transformed, times the kernel's transform; the inverse transform as the
// forward one of the conjugate, whose moduli are those of the convolution.
void convolveChirp(const Transform& t, const double* x, int window, int64_t last, double* amp) {
  const int64_t n = t.n, M = t.smooth;
  fftw_complex* w = t.out.get();
  const double* c = t.chirp.data();
  for (int64_t j = 0; j < n; ++j) {
    const double v = window == kNoWindow ? x[j] : windowWeight(window, j, n) * x[j];
    w[j][0] = v * c[2 * j];
    w[j][1] = v * c[2 * j + 1];
  }
  std::fill(&w[n][0], &w[0][0] + 2 * M, 0.0);
  fftw_execute_dft(t.plan, w, w);
  const fftw_complex* k = t.kernel.get();
  for (int64_t i = 0; i < M; ++i) {
    const double re = w[i][0] * k[i][0] - w[i][1] * k[i][1], im = w[i][0] * k[i][1] + w[i][1] * k[i][0];
    w[i][0] = re;
    w[i][1] = -im;
  }
  fftw_execute_dft(t.plan, w, w);
  const double scale = 2.0 / static_cast<double>(n);
  for (int64_t i = 1; i <= last; ++i) amp[i] = scale * std::sqrt(w[i][0] * w[i][0] + w[i][1] * w[i][1]);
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
  const int64_t last = std::min<int64_t>(n / 2, static_cast<int64_t>(size) - 1);
  if (t.way == Way::Chirp) {
    convolveChirp(t, x, window, last, amp);
    return;
  }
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
  if (t.way == Way::Halves) {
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
