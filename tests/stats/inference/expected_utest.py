#!/usr/bin/python3
# Expected values of the U-test fixtures: U of the window (n1*n2 - W, W the
# statistic scipy and R give for group 1) and z from the two-sided normal
# approximation without continuity correction (tie-free data, so no tie
# correction applies). utest_reference.R gives the same with wilcox.test.
import numpy as np
from scipy import stats

g1 = [12.5, 3.1, 7.4, 15.2, 9.9, 4.4, 11.1, 8.3, 13.7, 6.6, 10.4, 2.2, 14.9, 5.8, 16.3, 9.1, 7.9, 12.2, 3.7, 11.8,
      6.1, 13.3, 8.8, 4.9, 10.9]
g2 = [14.1, 17.6, 11.5, 19.2, 13.9, 16.8, 12.9, 18.4, 15.7, 20.3, 10.2, 17.1, 14.6, 21.5, 16.1, 9.4, 18.9, 15.3,
      19.8, 13.1, 22.4, 12.1]
assert len(set(g1 + g2)) == len(g1) + len(g2)
res = stats.mannwhitneyu(g1, g2, use_continuity=False, method="asymptotic", alternative="two-sided")
n1, n2 = len(g1), len(g2)
u = n1 * n2 - res.statistic
z = stats.norm.isf(res.pvalue / 2)
r1 = stats.rankdata(g1 + g2)[:n1].sum()
print(f"n1={n1} n2={n2} W={res.statistic:.15g} U={u:.15g} R1={r1:.15g} z={z:.15g}")
# The small example: 1, 2, 3 against 4, 5, 6.
print("z small", f"{abs(9 - 4.5) / np.sqrt(9 * 7 / 12):.15g}")
