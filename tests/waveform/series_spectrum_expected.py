#!/usr/bin/env python3
"""Amplitude spectra of the series of series_spectrum_test.cpp with NumPy:
2/N |rfft(w x)| at k = 1..N/2 for no window, Hann and Hamming (weights
0.5 - 0.5 cos(2 pi i / N) and 0.54 - 0.46 cos(2 pi i / N)). Prints the
values as the test's table rows."""
import numpy as np

x = np.array([3.0, -1.5, 4.25, 0.0, 2.0, -7.0, 1.0, 5.5, -2.25, 0.75, 6.0, -3.0, 2.5])
n = len(x)
i = np.arange(n)
windows = {
    0: np.ones(n),
    1: 0.5 - 0.5 * np.cos(2 * np.pi * i / n),
    2: 0.54 - 0.46 * np.cos(2 * np.pi * i / n),
}
for w, weight in windows.items():
    amp = 2.0 / n * np.abs(np.fft.rfft(weight * x))[1:n // 2 + 1]
    print("{%d, {%s}}," % (w, ", ".join(repr(float(a)) for a in amp)))
