#!/usr/bin/python3
# The rank correlation between items (spearman_items_test.cpp): the
# tie-corrected coefficient (Pearson's r of the mid-ranks), t at n - 2 df
# and its two-sided p for a 25-pair fixture with ties on both sides.
from math import sqrt
from scipy import stats

x = [3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4, 3]
y = [2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5, 2, 3, 5, 3, 6, 0, 2, 8, 7]
# y holds two zeros: with the zero rule on, records 14 and 22 are left out.
for use_zeros in (True, False):
    pairs = [(a, b) for a, b in zip(x, y) if use_zeros or (a != 0 and b != 0)]
    xs, ys = zip(*pairs)
    rs = stats.spearmanr(xs, ys).statistic
    n = len(pairs)
    t = rs * sqrt(n - 2) / sqrt(1 - rs * rs)
    print(use_zeros, n, repr(rs), repr(abs(t)), repr(2 * stats.t.sf(abs(t), n - 2)))
