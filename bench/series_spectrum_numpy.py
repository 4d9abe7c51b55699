#!/usr/bin/env python3
"""The amplitude spectrum of the benchmark's series with NumPy: reads N
doubles (native byte order) from IN, times 2/N |rfft(x)| at k = 1..N/2
once and then RUNS times more, writes the amplitudes as doubles to OUT and
prints each time in seconds on a line of its own, the first call's first.
Usage: series_spectrum_numpy.py IN OUT RUNS"""
import sys
import time

import numpy as np

src, dst, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
x = np.fromfile(src, dtype=np.float64)
n = len(x)
times = []
for _ in range(runs + 1):
    t0 = time.perf_counter()
    amp = 2.0 / n * np.abs(np.fft.rfft(x))[1:n // 2 + 1]
    times.append(time.perf_counter() - t0)
amp.astype(np.float64).tofile(dst)
for t in times:
    print(repr(t))
