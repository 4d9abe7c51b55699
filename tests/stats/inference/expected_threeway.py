#!/usr/bin/python3
# Expected values of the three-way analysis-of-variance tests: every sum of
# squares from its own definition (deviations of means), not by the
# differences the program uses, printed with 15 significant digits.
import numpy as np


def crossed(x):
    # x[a, b, c, r]: r the values of one cell.
    x = np.asarray(x, float)
    nA, nB, nC, n = x.shape
    g = x.mean()
    m = lambda axes: x.mean(axis=axes)
    mA, mB, mC = m((1, 2, 3)), m((0, 2, 3)), m((0, 1, 3))
    mAB, mAC, mBC, cell = m((2, 3)), m((1, 3)), m((0, 3)), m(3)
    ss = {
        "A": nB * nC * n * ((mA - g) ** 2).sum(),
        "B": nA * nC * n * ((mB - g) ** 2).sum(),
        "C": nA * nB * n * ((mC - g) ** 2).sum(),
        "AB": nC * n * ((mAB - mA[:, None] - mB[None, :] + g) ** 2).sum(),
        "AC": nB * n * ((mAC - mA[:, None] - mC[None, :] + g) ** 2).sum(),
        "BC": nA * n * ((mBC - mB[:, None] - mC[None, :] + g) ** 2).sum(),
        "ABC": n * ((cell - mAB[:, :, None] - mAC[:, None, :] - mBC[None, :, :]
                     + mA[:, None, None] + mB[None, :, None] + mC[None, None, :] - g) ** 2).sum(),
        "within": ((x - cell[..., None]) ** 2).sum(),
        "total": ((x - g) ** 2).sum(),
    }
    a, b, c = nA - 1, nB - 1, nC - 1
    df = {"A": a, "B": b, "C": c, "AB": a * b, "AC": a * c, "BC": b * c, "ABC": a * b * c,
          "within": nA * nB * nC * (n - 1), "total": nA * nB * nC * n - 1}
    return ss, df


def show(ss, df, f):
    for k in ss:
        ms = ss[k] / df[k] if df[k] else float("nan")
        print(f"  {k}: ss={ss[k]:.15g} df={df[k]} ms={ms:.15g}" + (f" F={f[k]:.15g}" if k in f else ""))


def one_value(values, subjects):
    ss, df = crossed(np.asarray(values, float).reshape(2, 2, 2, 1))
    # One value per cell: the three-factor interaction is the error.
    ms = {k: ss[k] / df[k] for k in ss if df[k]}
    if subjects:
        f = {"A": ms["A"] / ms["AC"], "B": ms["B"] / ms["BC"], "AB": ms["AB"] / ms["ABC"]}
    else:
        f = {k: ms[k] / ms["ABC"] for k in ("A", "B", "C", "AB", "AC", "BC")}
    show({k: ss[k] for k in ss if k != "within"}, df, f)


# The eight records (A, B, C) in the order 111, 112, 121, 122, 211, ...
abc = [3, 5, 4, 7, 7, 8, 4, 9]
print("A x B x C, one value per cell")
one_value(abc, False)
print("design I, C the subjects")
one_value(abc, True)
print("A x B x C, values x 1000")
one_value([v * 1000 for v in abc], False)

print("several values per cell, two in each")
rep = [[3, 5], [4, 6], [5, 7], [6, 6], [7, 9], [8, 8], [4, 6], [9, 11]]
ss, df = crossed(np.asarray(rep, float).reshape(2, 2, 2, 2))
ms = {k: ss[k] / df[k] for k in ss}
show(ss, df, {k: ms[k] / ms["within"] for k in ("A", "B", "C", "AB", "AC", "BC", "ABC")})


def nested(x):
    # x[a, c, b]: subject c of level a at level b of B; subjects nested in A.
    x = np.asarray(x, float)
    nA, s, nB = x.shape
    g = x.mean()
    mA, mB, mAB = x.mean(axis=(1, 2)), x.mean(axis=(0, 1)), x.mean(axis=1)
    subj = x.mean(axis=2)
    ss = {
        "A": nB * s * ((mA - g) ** 2).sum(),
        "B": nA * s * ((mB - g) ** 2).sum(),
        "AB": s * ((mAB - mA[:, None] - mB[None, :] + g) ** 2).sum(),
        "C(A)": nB * ((subj - mA[:, None]) ** 2).sum(),
        "BxC(A)": ((x - subj[:, :, None] - mAB[:, None, :] + mA[:, None, None]) ** 2).sum(),
        "total": ((x - g) ** 2).sum(),
    }
    df = {"A": nA - 1, "B": nB - 1, "AB": (nA - 1) * (nB - 1), "C(A)": nA * (s - 1),
          "BxC(A)": nA * (nB - 1) * (s - 1), "total": nA * nB * s - 1}
    ms = {k: ss[k] / df[k] for k in ss}
    show(ss, df, {"A": ms["A"] / ms["C(A)"], "B": ms["B"] / ms["BxC(A)"], "AB": ms["AB"] / ms["BxC(A)"]})


print("design II: records (3, 5 | 1), (4, 7 | 1), (6, 9 | 2), (5, 10 | 2)")
nested([[[3, 5], [4, 7]], [[6, 9], [5, 10]]])


# Data sets with decimals, each run by the tests as written and shifted by
# 1e6 (the same table to at least 9 significant digits).
print("shifted sets: A x B x C, one value per cell")
one_value([3.1, 5.4, 4.2, 7.7, 7.3, 8.05, 4.6, 9.9], False)
print("shifted sets: several values per cell")
rep = [[3.1, 5.2], [4.4, 6.3], [5.5, 7.1], [6.6, 6.2], [7.3, 9.9], [8.8, 8.1], [4.2, 6.7], [9.4, 11.05]]
ss, df = crossed(np.asarray(rep, float).reshape(2, 2, 2, 2))
show(ss, df, {})
print("shifted sets: design II, subjects nested in A")
nested([[[3.1, 5.4], [4.2, 7.7]], [[6.3, 9.05], [5.6, 10.2]]])
