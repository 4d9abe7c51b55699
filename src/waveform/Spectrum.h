#pragma once
// The amplitude spectrum of a series: amplitude k = 2/N |X(k)| for
// k = 1..N/2, X the discrete Fourier transform of the weighted samples.
// These are the numbers of the direct sums S = sum w x sin(2 pi k i / N),
// C = sum w x cos(2 pi k i / N), 2/N sqrt(S^2 + C^2), computed by FFTW in
// O(N log N) for every length.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vok {

// The window functions: 0 none, 1 Hann, 2 Hamming.
enum WaveWindowKind { kNoWindow = 0, kHannWindow = 1, kHammingWindow = 2 };

// The weight of sample i of n under the window function.
double windowWeight(int window, int64_t i, int64_t n);

// The amplitudes of x[0..n-1] at indices 1..n/2 of the result (index 0 is
// 0); for n below 2 the result holds index 0 only.
std::vector<double> amplitudeSpectrum(const double* x, int64_t n, int window);
// The same amplitudes written into amp[k] for k = 1..n/2 below size; the
// rest of amp is left as it is. The transform's plan and buffers are kept
// for the length last used, so that a repeated length allocates nothing.
void amplitudeSpectrum(const double* x, int64_t n, int window, double* amp, size_t size);

}  // namespace vok
