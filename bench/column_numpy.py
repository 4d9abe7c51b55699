#!/usr/bin/env python3
"""One numeric column of the benchmark's file read with NumPy, as the
frequency distribution reads one item: the records read as bytes, the
column sliced from them and converted to float64, RUNS times, each timed
inside Python (start-up and import not). Prints "times" and the seconds,
then the count and the sum of the values.
Usage: column_numpy.py FILE RECLEN FIRST WIDTH RUNS"""
import sys
import time

import numpy as np

path, reclen, first, width, runs = sys.argv[1], *map(int, sys.argv[2:6])
times = []
for _ in range(runs):
    t0 = time.perf_counter()
    raw = np.fromfile(path, dtype=np.uint8)
    rows = raw.reshape(-1, reclen)
    cell = np.ascontiguousarray(rows[:, first - 1:first - 1 + width]).view(f"S{width}").ravel()
    values = cell.astype(np.float64)
    times.append(time.perf_counter() - t0)
print("times", *(repr(t) for t in times))
print(len(values), repr(float(values.sum())))
