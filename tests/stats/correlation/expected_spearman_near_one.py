#!/usr/bin/python3
# Coefficients just short of 1 (spearman_test.cpp, SpearmanNearOne): x = 1..n
# against the same values with the neighbours at positions m and m + 1
# swapped, optionally with x's first two values tied. Rs1 and t from exact
# fractions of the rank sums (D, Tx, Ty, E), t to 20 digits; p from scipy's
# t distribution. A t this large has p = 0 in double precision.
from decimal import Decimal, getcontext
from fractions import Fraction as F

from scipy import stats

getcontext().prec = 40



def dec(q):
    return Decimal(q.numerator) / Decimal(q.denominator)


CASES = [("swap", 30000, False), ("swap", 300000, False), ("swap and a tie", 30000, True)]

for name, n, tie in CASES:
    x = list(range(1, n + 1))
    if tie:
        x[1] = x[0]
    y = list(range(1, n + 1))
    m = n // 2
    y[m], y[m + 1] = y[m + 1], y[m]
    r1 = stats.rankdata(x)
    r2 = stats.rankdata(y)
    D = sum((F(a) - F(b)) ** 2 for a, b in zip(r1, r2))
    Tx = F(2**3 - 2, 12) if tie else F(0)
    Ty = F(0)
    E = F(n**3 - n, 6)
    a, b = E - 2 * Tx, E - 2 * Ty
    num = E - D - Tx - Ty
    rs1 = dec(num) / dec(a * b).sqrt()
    t = rs1 * (Decimal(n - 2) / dec(1 - num * num / (a * b))).sqrt()
    p = 2 * stats.t.sf(float(t), n - 2)
    print(f"{name} n={n}: rs1={float(rs1)!r} (1 - rs1 = {float(1 - rs1):.3e}) t={t:.20g} p={p!r}")
