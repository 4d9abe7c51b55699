#!/usr/bin/python3
# The t and F window's cases (t_window_test.cpp): t with the pooled variance
# of SDs taken with divisor n, its two-sided p, and the ratio of the
# unbiased variances n s^2 / (n - 1), larger over smaller.
from math import sqrt
from scipy import stats

def tf(m1, s1, n1, m2, s2, n2, df_whole=None):
    v = (n1 * s1 ** 2 + n2 * s2 ** 2) / (n1 + n2 - 2)
    t = (m1 - m2) / sqrt((1 / n1 + 1 / n2) * v)
    df = n1 + n2 - 2
    p = 2 * stats.t.sf(abs(t), df_whole if df_whole else df)
    v1, v2 = n1 * s1 ** 2 / (n1 - 1), n2 * s2 ** 2 / (n2 - 1)
    f = max(v1, v2) / min(v1, v2) if min(v1, v2) > 0 else None
    return t, df, p, f

for case in [(10, 2, 10, 8, 3, 12), (50, 10, 20, 55, 8, 25), (5, 0, 10, 4, 2, 10),
             (100000, 15, 100000, 99999.9, 15, 100000), (6, 3, 8, 5, 3, 8)]:
    print(case, tf(*case))
print("N1 1.5, N2 2, df 2:", tf(3, 1, 1.5, 1, 1, 2, 2))
