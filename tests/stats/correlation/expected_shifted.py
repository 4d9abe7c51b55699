#!/usr/bin/python3
# Expected values of shifted_test.cpp: Pearson's r and Spearman's Rs of
# each pair, which the same pairs shifted by 1e6 must give too (scipy,
# 15 digits).
from scipy import stats

PAIRS = {
    "decimals": ([1.5, 2.25, 0.5, 0.75, 3.1, 2.7, 4.4, 1.35], [2.2, 3.05, 1.1, 2.4, 2.9, 3.3, 5.15, 1.2]),
    "tenths, ties": ([10.1, 10.7, 9.4, 10.3, 11.05, 9.85, 10.6, 10.3], [5.5, 6.1, 4.9, 6.1, 6.6, 5.2, 5.8, 5.9]),
    "against": ([120.5, -33.25, 87.1, 4.4, 61.9], [-1.75, 3.5, -0.9, 2.05, -0.15]),
}
for name, (x, y) in PAIRS.items():
    r = stats.pearsonr(x, y).statistic
    rs = stats.spearmanr(x, y).statistic
    print(f"{name}: r={r:.15g} rs={rs:.15g}")
