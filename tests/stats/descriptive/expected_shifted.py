#!/usr/bin/python3
# Expected values of shifted_test.cpp: the spreads of each data set, which
# the same data shifted by 1e6 must give too (numpy and scipy, 15 digits).
import numpy as np
from scipy import stats

SETS = {
    "decimals": [1.5, 2.25, 0.5, 0.75, 3.1, 2.7, 4.4, 1.35],
    "tenths": [10.1, 10.7, 9.4, 10.3, 11.05, 9.85, 10.6],
    "one large spread": [120.5, -33.25, 87.1, 4.4, 61.9],
}
# Group means: each set split into group 1 (the first half) and group 2.
for name, v in SETS.items():
    x = np.asarray(v, float)
    print(f"{name}: sd(n)={x.std(ddof=0):.15g} u(n-1)={x.std(ddof=1):.15g}")
    h = len(x) // 2
    g1, g2 = x[:h], x[h:]
    t = stats.ttest_ind(g2, g1, equal_var=True).statistic
    v1, v2 = g1.var(ddof=1), g2.var(ddof=1)
    print(f"  groups: sd1={g1.std(ddof=0):.15g} u1={g1.std(ddof=1):.15g} "
          f"sd2={g2.std(ddof=0):.15g} u2={g2.std(ddof=1):.15g} "
          f"t(2,1)={t:.15g} F={max(v1, v2) / min(v1, v2):.15g}")
