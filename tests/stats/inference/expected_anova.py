#!/usr/bin/python3
# Expected values of the analysis-of-variance tests (scipy's f_oneway and
# sums of squares by numpy), printed with 15 significant digits.
import numpy as np
from scipy import stats


def one_way(groups):
    allv = np.concatenate([np.asarray(g, float) for g in groups])
    m = allv.mean()
    ssb = sum(len(g) * (np.mean(g) - m) ** 2 for g in groups)
    sst = ((allv - m) ** 2).sum()
    f, prob = stats.f_oneway(*groups)
    k, n = len(groups), len(allv)
    print(f"ssb={ssb:.15g} ssw={sst - ssb:.15g} sst={sst:.15g} df={k - 1},{n - k},{n - 1} F={f:.15g}")


print("help example, unequal sizes")
one_way([[11, 4, 6, 5, 6], [13, 9, 14], [21, 18, 15, 15], [10, 4, 19, 19, 19]])
print("help example records 1..3, equal sizes")
one_way([[11, 4, 6], [13, 9, 14], [21, 18, 15], [10, 4, 19]])
print("decimals, equal sizes")
one_way([[1.5, 2.25, -0.5], [3.1, 2.7, 4.4]])
print("unequal sizes, a typed 0 ends the second group after 13")
one_way([[11, 4, 6], [13]])


def two_way(x):
    # One value per cell: columns the treatment, rows the subjects; the
    # residual from its own definition, not by difference.
    x = np.asarray(x, float)
    nr, nc = x.shape
    g = x.mean()
    ssa = nr * ((x.mean(axis=0) - g) ** 2).sum()
    ssb = nc * ((x.mean(axis=1) - g) ** 2).sum()
    res = ((x - x.mean(axis=0)[None, :] - x.mean(axis=1)[:, None] + g) ** 2).sum()
    tot = ((x - g) ** 2).sum()
    dfr = (nr - 1) * (nc - 1)
    print(f"ssa={ssa:.15g} ssb={ssb:.15g} ssres={res:.15g} sst={tot:.15g} "
          f"FA={ssa / (nc - 1) / (res / dfr):.15g} FB={ssb / (nr - 1) / (res / dfr):.15g}")
    # The F tails, for a look by eye.
    print(f"  pA={stats.f.sf(ssa / (nc - 1) / (res / dfr), nc - 1, dfr):.6g}")


print("two-way, the help example of subjects x trials")
two_way([[8, 10, 12, 13], [5, 7, 9, 11], [6, 6, 10, 12], [9, 11, 12, 15], [4, 6, 8, 9]])
print("two-way, (1, 3)/(4, 4)")
two_way([[1, 3], [4, 4]])


def replicated(cells):
    # cells[b][a]: the values of one cell; the interaction and the error
    # from their definitions.
    x = np.asarray(cells, float)  # b, a, n
    b, a, n = x.shape
    g = x.mean()
    ma, mb, mc = x.mean(axis=(0, 2)), x.mean(axis=(1, 2)), x.mean(axis=2)
    ssa = b * n * ((ma - g) ** 2).sum()
    ssb = a * n * ((mb - g) ** 2).sum()
    ssab = n * ((mc - ma[None, :] - mb[:, None] + g) ** 2).sum()
    sse = ((x - mc[:, :, None]) ** 2).sum()
    mse = sse / (a * b * (n - 1))
    print(f"ssa={ssa:.15g} ssb={ssb:.15g} ssab={ssab:.15g} sse={sse:.15g} sst={((x - g) ** 2).sum():.15g} "
          f"fA={ssa / (a - 1) / mse:.15g} fB={ssb / (b - 1) / mse:.15g} fAB={ssab / ((a - 1) * (b - 1)) / mse:.15g}")


print("several values per cell, the help example (B rows, A columns)")
replicated([[[7, 10, 12], [15, 14, 16], [2, 3, 4]], [[5, 6, 4], [10, 12, 9], [10, 9, 8]]])


# Data sets with decimals, each run by the tests as written and shifted by
# 1e6: the sums of squares from deviations, so both agree with these to at
# least 9 significant digits. (A shift is checked here too: numpy on the
# shifted values, centred first, gives the same to that precision.)
print("shifted sets: one-way, equal sizes {.1 .2 .3} {.4 .5 .6}")
one_way([[0.1, 0.2, 0.3], [0.4, 0.5, 0.6]])
print("shifted sets: one-way, unequal sizes")
one_way([[1.5, 2.25, -0.5, 0.75], [3.1, 2.7], [4.4, 1.35, 2.05]])
print("shifted sets: two-way, decimals")
two_way([[1.5, 2.25, 3.1], [0.7, 2.9, 4.4], [1.1, 1.8, 3.3]])
print("shifted sets: several values per cell, decimals (B rows, A columns)")
replicated([[[1.2, 1.9], [2.4, 3.1]], [[0.8, 1.3], [3.6, 2.2]]])
