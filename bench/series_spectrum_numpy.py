#!/usr/bin/env python3
"""The amplitude spectrum of the benchmark's series with NumPy: reads N
doubles (native byte order) from IN, times 2/N |rfft(x)| at k = 1..N/2
(best of RUNS), writes the amplitudes as doubles to OUT and prints the
time in seconds. Usage: series_spectrum_numpy.py IN OUT RUNS"""
import sys
import time

import numpy as np

src, dst, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
x = np.fromfile(src, dtype=np.float64)
n = len(x)
best = None
for _ in range(runs):
    t0 = time.perf_counter()
    amp = 2.0 / n * np.abs(np.fft.rfft(x))[1:n // 2 + 1]
    t = time.perf_counter() - t0
    best = t if best is None else min(best, t)
amp.astype(np.float64).tofile(dst)
print(repr(best))
