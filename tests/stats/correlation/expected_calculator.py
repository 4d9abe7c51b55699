#!/usr/bin/python3
# The probability calculator and the test of no correlation
# (calculator_window_test.cpp): normal, binomial, t, F and chi-square
# tails, and t of r in n cases.
from math import sqrt
from scipy import stats

print("normal", [round(stats.norm.cdf(z) - 0.5, 5) for z in (1.96, 0, 6, 0.5)])
print("binom n10 r2", stats.binom.pmf(2, 10, 0.5), stats.binom.cdf(2, 10, 0.5))
print("binom n10 r0", stats.binom.pmf(0, 10, 0.5))
print("binom n10000 r5000", "%.10f %.10f" % (stats.binom.pmf(5000, 10000, 0.5), stats.binom.cdf(5000, 10000, 0.5)))
print("binom 1/6 n100 r20", "%.17f %.17f" % (stats.binom.pmf(20, 100, 1 / 6), stats.binom.cdf(20, 100, 1 / 6)))
for f, m, n in [(3.33, 5, 10), (25, 5, 10), (4.965, 1, 10), (0.0205, 1, 10), (150, 1, 10), (1.005, 2, 2),
                (3, 1, 1), (2.5, 2.5, 7.5)]:
    print("F", f, m, n, "%.9f" % stats.f.sf(f, m, n))
for x, df in [(3.841, 1), (18.307, 10), (500, 10), (2.5, 3)]:
    print("chi", x, df, "%.5f" % stats.chi2.sf(x, df))
for t, df in [(2, 2), (2, 4), (2, 40000)]:
    print("t", t, df, "%.5f" % (2 * stats.t.sf(t, df)))
for r, n in [(0.5, 30), (-0.3, 12), (0.9, 5), (0.1, 3), (0.5, 10.5)]:
    t = r * sqrt(n - 2) / sqrt(1 - r * r)
    df = round(n - 2)
    print("rt", r, n, repr(t), df, "%.9f" % (2 * stats.t.sf(abs(t), df)))
