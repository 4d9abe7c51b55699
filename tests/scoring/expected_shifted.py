#!/usr/bin/python3
# Expected values of shifted_test.cpp: SD (divided by N), SD1 (by N - 1)
# and every person's Z, z text and level, which the same scores shifted by
# 1e6 must give too. Z, the z text and the level are cut at steps of z, so
# they are decided exactly: on z^2 = (x - M)^2 N / SS in fractions and the
# sign of x - M (a person on the mean is at 0, one half an SD below it at
# -.5).
from fractions import Fraction as F
import math

SETS = {
    "on the steps": ["0.2", "0.4", "0.4", "0.4", "0.5", "0.5", "0.7", "0.9"],
    "decimals": ["1.5", "2.25", "0.5", "0.75", "3.1", "2.7", "4.4", "1.35"],
}


def floor_sqrt(q):
    # floor(sqrt(q)) of a fraction q >= 0
    return math.isqrt(q.numerator // q.denominator)


def ceil_sqrt(q):
    k = floor_sqrt(q)
    return k if k * k == q else k + 1


for name, texts in SETS.items():
    x = [F(t) for t in texts]
    n = len(x)
    m = sum(x) / n
    ss = sum((v - m) ** 2 for v in x)
    print(f"{name}: sd={math.sqrt(ss / n):.15g} sd1={math.sqrt(ss / (n - 1)):.15g}")
    for v in x:
        z2 = (v - m) ** 2 * n / ss
        neg = v < m
        # Z = floor(10 z + 50)
        zz = 50 - ceil_sqrt(100 * z2) if neg else 50 + floor_sqrt(100 * z2)
        cut = floor_sqrt(10**8 * z2)  # |z| to four decimals, cut
        text = f"{cut // 10000}.{cut % 10000:04d}"
        if text.startswith("0."):
            text = text[1:]
        if neg and cut:
            text = "-" + text
        if neg:
            level = "1" if z2 > F(9, 4) else "2" if z2 > F(1, 4) else "3"
        else:
            level = "3" if z2 < F(1, 4) else "4" if z2 < F(9, 4) else "5"
        print(f"  {str(v):>6}: Z={zz} z={text} level={level}")
