#!/usr/bin/env python3
"""The Pearson matrix of the benchmark's file with NumPy: the records read
as bytes, the columns sliced from them, the matrix computed RUNS times,
each timed inside Python (reading included, start-up and import not);
prints "times" and the seconds on the first line, then the matrix one
value a line (row, column, r).
Usage: pearson_numpy.py FILE RECLEN FIRST WIDTH COUNT RUNS"""
import sys
import time

import numpy as np

path, reclen, first, width, count, runs = sys.argv[1], *map(int, sys.argv[2:7])
times = []
for _ in range(runs):
    t0 = time.perf_counter()
    raw = np.fromfile(path, dtype=np.uint8)
    rows = raw.reshape(-1, reclen)
    cols = []
    for k in range(count):
        start = first - 1 + k * width
        cell = np.ascontiguousarray(rows[:, start:start + width]).view(f"S{width}").ravel()
        cols.append(cell.astype(np.float64))
    m = np.corrcoef(np.vstack(cols))
    times.append(time.perf_counter() - t0)
print("times", *(repr(t) for t in times))
for a in range(count):
    for b in range(count):
        print(a, b, repr(float(m[a, b])))
