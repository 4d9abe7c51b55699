# Expected values of the group means and Spearman tests, from scipy/numpy
# (run by hand: /usr/bin/python3 expected.py; the tests hold the printed
# numbers).
import numpy as np
from scipy import stats

def show(name, v):
    print(f"{name}: {v:.10g}")

# Two-sided Student t tails.
for t, df in [(0.790569, 6), (2.5, 10), (-2.5, 10), (1.0, 1), (10.0, 30)]:
    show(f"prbTTwoSided({t}, {df})", 2 * stats.t.sf(abs(t), df))

# The three-group fixture: group 1 = 1..5, group 2 = 2, 4, 6, group 3 = 10.
g1, g2, g3 = np.array([1, 2, 3, 4, 5.]), np.array([2, 4, 6.]), np.array([10.])
for name, g in [("g1", g1), ("g2", g2), ("g3", g3)]:
    show(f"{name} mean", g.mean())
    show(f"{name} sd(n)", g.std(ddof=0))
    if len(g) > 1:
        show(f"{name} u(n-1)", g.std(ddof=1))
# t with the row group (2) first, pooled variance (R t.test var.equal=TRUE).
r = stats.ttest_ind(g2, g1, equal_var=True)
show("t(2,1)", r.statistic)
print("df(2,1):", len(g1) + len(g2) - 2)
# F: the larger unbiased variance over the smaller (R var.test), df
# numerator / denominator.
v1, v2 = g1.var(ddof=1), g2.var(ddof=1)
show("F(2,1)", max(v1, v2) / min(v1, v2))
print("F df:", (len(g2) - 1, len(g1) - 1) if v2 > v1 else (len(g1) - 1, len(g2) - 1))

# Spearman between two records of 25 items: Rs (tie corrected) = scipy's
# spearmanr (Pearson on mid-ranks), t = r sqrt(n-2)/sqrt(1-r^2), p two-sided.
def spearman(x, y, name):
    rs = stats.spearmanr(x, y).statistic
    n = len(x)
    t = rs * np.sqrt(n - 2) / np.sqrt(1 - rs * rs)
    show(f"{name} rs", rs)
    show(f"{name} |t|", abs(t))
    show(f"{name} p", 2 * stats.t.sf(abs(t), n - 2))

x = np.arange(1, 26, dtype=float)
y = np.array([5, 1, 12, 3, 20, 8, 2, 17, 9, 25, 4, 11, 15, 22, 6, 18, 13, 7, 21, 10, 24, 14, 19, 23, 16], dtype=float)
spearman(x, y, "rising")
spearman(x, y[::-1].copy(), "falling")
# With ties: x has 1, 2, 2, 3 at the start.
xt = x.copy(); xt[2] = 2
spearman(xt, y, "ties")
