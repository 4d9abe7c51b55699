#!/usr/bin/env python3
"""The permutation test of the U-test window with NumPy: the pooled values
(float64 from FILE) shuffled COUNT times, vectorised in batches of rows,
and group 1's total (the first N1 values) compared with the observed one;
all of it RUNS times, each timed inside Python (without its start-up).
Prints "times" and the seconds on the first line, then the count of
larger totals. Usage: utest_perm_numpy.py FILE N1 COUNT RUNS"""
import sys
import time

import numpy as np

path, n1, count, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
pooled = np.fromfile(path, dtype=np.float64)
times = []
for _ in range(runs):
    rng = np.random.default_rng(1)
    t0 = time.perf_counter()
    s1 = pooled[:n1].sum()
    slack = np.abs(pooled).sum() * 1e-9
    batch = 2000
    larger = 0
    done = 0
    while done < count:
        b = min(batch, count - done)
        rows = rng.permuted(np.broadcast_to(pooled, (b, pooled.size)), axis=1)
        larger += int((rows[:, :n1].sum(axis=1) > s1 + slack).sum())
        done += b
    times.append(time.perf_counter() - t0)
print("times", *(repr(t) for t in times))
print(larger)
