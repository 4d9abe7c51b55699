# Expected values of the cross tabulation tests, from scipy (run by hand:
# python3 expected_crosstab.py; the tests hold the printed numbers).
import numpy as np
from scipy.stats import chi2, chi2_contingency

def show(name, v):
    print(f"{name}: {v:.10g}")

# The upper tail of chi-square.
for x, df in [(3.841459, 1), (5.991465, 2), (9.487729, 4), (40, 1), (60, 1), (100, 1)]:
    show(f"prbChi({x}, {df})", chi2.sf(x, df))

# 2 x 2 tables [[a, b], [c, d]] (a the cell, b the rest of its column, c the
# rest of its row): chi-square with Yates' correction when a count is 5 or
# less, phi = (ad - bc) / sqrt of the margins, P = the tail at 1 df.
def two(a, b, c, d):
    t = np.array([[a, c], [b, d]])
    yates = min(a, b, c, d) <= 5
    stat, p, _, _ = chi2_contingency(t, correction=yates)
    phi = (a * d - b * c) / np.sqrt((a + b) * (c + d) * (a + c) * (b + d))
    return stat, phi, p

# The last two: the cells of row 1 of the block test's 2 x 3 table.
for cells in [(65, 120, 530, 420), (2, 4, 5, 10), (3, 7, 9, 4), (40, 10, 10, 40), (5, 6, 3, 10), (3, 10, 5, 6)]:
    stat, phi, p = two(*cells)
    show(f"chi2x2{cells} chi", stat)
    show(f"chi2x2{cells} phi", phi)
    show(f"chi2x2{cells} p", p)

# A 2 x 3 table (2 columns, 3 rows): the whole-table test, Tschuprow's T
# sqrt(chi / (N sqrt(df))) reported as "Phi".
t = np.array([[5, 3], [2, 6], [4, 4]])  # rows r = 1..3, columns c = 1..2
stat, p, df, _ = chi2_contingency(t, correction=False)
show("2x3 chi", stat)
print("2x3 df:", df)
show("2x3 phi", np.sqrt(stat / (t.sum() * np.sqrt(df))))
show("2x3 p", p)
