#!/usr/bin/python3
# The file of hostile_values_test.cpp (SignedZeroIsZeroEverywhere) with 0 in
# record 4, item 3: Pearson's r of items 2 and 3 over the records where
# neither is 0 (the rule leaves a 0 out of its pair), and the group means of
# item 3, where a 0 is a value.
from scipy import stats

# Records: group, item 2, item 3, item 4.
RECORDS = [
    (1, 3, 10, 7), (2, 5, 12, 1), (1, 4, 9, 8), (2, 8, 0, 2),
    (1, 6, 11, 5), (2, 2, 14, 9), (1, 7, 13, 4),
]

pairs = [(r[1], r[2]) for r in RECORDS if r[1] != 0 and r[2] != 0]
x, y = zip(*pairs)
print(f"pearson 2/3: n={len(pairs)} r={stats.pearsonr(x, y).statistic:.15g}")
for g in (1, 2):
    v = [r[2] for r in RECORDS if r[0] == g]
    print(f"group {g}, item 3: N={len(v)} mean={sum(v) / len(v)!r}")
