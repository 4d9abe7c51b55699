#!/usr/bin/python3
# Expected values of the distribution tests: classes with start and width in
# single precision, then N, total, mean, SD (divisor N) and u (divisor N - 1).
import numpy as np

def distribution(values, n, lo=None, hi=None):
    v = np.array(values, dtype=np.float64)
    lo = v.min() if lo is None else lo
    hi = v.max() if hi is None else hi
    d = (hi - lo) / n / 2
    upper = hi + d
    start = np.float32(lo - d)
    width = np.float32((upper - np.float64(start)) / n)
    freq = [0] * (n + 1)
    for x in v:
        if x > upper or np.float32(x) < start:
            freq[0] += 1
        else:
            freq[min(int(np.floor((x - np.float64(start)) / np.float64(width))) + 1, n)] += 1
    return dict(start=float(start), width=float(width), freq=freq, N=len(v), total=v.sum(),
                mean=v.mean(), sd=v.std(ddof=0), u=v.std(ddof=1) if len(v) > 1 else 0.0)

for name, args in [("1..5", ([1, 2, 3, 4, 5], 15)),
                   ("mixed", ([2.5, -1, 7, 7, 3.25, 0, 12], 6)),
                   ("all 4, range 3..4", ([4, 4, 4], 15, 3.0, 4.0))]:
    r = distribution(*args)
    print(name, "classes with values:", [k for k, c in enumerate(r["freq"]) if c and k], r["freq"])
    print("  start %.9g width %.9g N %d total %.17g mean %.17g sd %.17g u %.17g" %
          (r["start"], r["width"], r["N"], r["total"], r["mean"], r["sd"], r["u"]))

# The tally's percentages and bars: count / n, bar = round-half-even(share * 40).
for count, n in [(1, 200), (1, 80), (3, 80), (5, 5), (1, 3)]:
    share = count / n
    print("tally", count, n, "%.2f%%" % (share * 100), int(np.round(share * 100 / 2.5)))
