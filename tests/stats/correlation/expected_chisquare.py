# Expected values of the typed-table chi-square tests, from scipy (run by
# hand: python3 expected_chisquare.py; the tests hold the printed numbers).
# chisquare_reference.R computes the same with R's chisq.test and pchisq.
import numpy as np
from scipy.stats import chi2, chi2_contingency


def nm(rows):
    t = np.array(rows, float)
    stat, p, df, _ = chi2_contingency(t, correction=False)
    n = t.sum()
    larger, smaller = max(t.shape), min(t.shape)
    print(f"n x m {rows if t.size <= 12 else t.shape}: chi {stat!r} V {np.sqrt(stat / ((smaller - 1) * n))!r} "
          f"C1 {np.sqrt(stat / ((larger - 1) * n))!r} T {np.sqrt(stat / (n * np.sqrt((smaller - 1) * (larger - 1))))!r} "
          f"df {df} p {p!r}")


nm([[10, 20], [30, 40]])
nm([[2, 1], [4, 2]])  # proportional: 0 and 1
nm([[12, 5, 9, 7], [3, 14, 6, 10], [8, 6, 11, 2]])
# 19 rows of 20 categories: 342 degrees of freedom.
nm([[1 + (r * 7 + c * 3) % 5 for c in range(20)] for r in range(19)])


# 2 x 2 rows (a, c) and (b, d): Yates' correction when a cell is 5 or less.
def two(a, c, b, d):
    t = np.array([[a, c], [b, d]])
    yates = min(a, b, c, d) <= 5
    stat, p, _, _ = chi2_contingency(t, correction=yates)
    phi = (a * d - b * c) / np.sqrt((a + b) * (c + d) * (a + c) * (b + d))
    print(f"2 x 2 {(a, c)}/{(b, d)} corrected {yates}: chi {stat!r} phi {phi!r} p {p!r}")


for cells in [(10, 20, 30, 40), (3, 7, 8, 2), (0, 5, 5, 0), (5, 5, 5, 6), (6, 8, 21, 7)]:
    two(*cells)

# The tail itself at the values the old series got wrong.
for x, df in [(100, 1), (50, 1), (100, 20)]:
    print(f"tail {x} / {df}: {chi2.sf(x, df)!r}")
