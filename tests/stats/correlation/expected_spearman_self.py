#!/usr/bin/python3
# A record compared with itself (and with its own values negated) when its
# values hold ties: scipy's coefficient is exactly +-1, so no t is formed;
# Rs(正確度) and CR from their formulas over the mid-ranks.
import numpy as np
from scipy import stats

v = np.array([3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4, 3], float)
for name, y in (("itself", v), ("negated", -v)):
    rho = stats.spearmanr(v, y).statistic
    r1, r2 = stats.rankdata(v), stats.rankdata(y)
    n = len(v)
    tie = lambda x: sum((t ** 3 - t) / 12 for t in np.unique(x, return_counts=True)[1] if t > 1)
    D = ((r1 - r2) ** 2).sum()
    E = (n ** 3 - n) / 6
    rs2 = 1 - 6 * (D + tie(v) + tie(y)) / (n ** 3 - n)
    cr = (abs(D - E) - 1) / np.sqrt(E * E / (n - 1))
    print(f"{name}: rs1={rho:.15g} rs2={rs2:.15g} ({rs2:.4f}) CR={cr:.15g}")
