#!/usr/bin/python3
# Expected values of the series analyses tests, computed apart from the
# program: the least-squares weight rows against SciPy, the completion of 40
# nodes in exact fractions, the boundary smoothing of 100, 150, 100.
from fractions import Fraction
import math
import numpy as np
from scipy.signal import savgol_coeffs

# Weight rows c(-p..p) / N as SciPy gives them (use='dot': c(j) applies to
# the sample at offset j). f: quadratic smoothing; f': linear first
# derivative; f'': quadratic second derivative.
for p in (2, 3, 4, 5):
    w = 2 * p + 1
    for name, order, deriv in (("f", 2, 0), ("f1", 1, 1), ("f2", 2, 2)):
        c = savgol_coeffs(w, order, deriv=deriv, use="dot")
        print(name, p, " ".join("%.15g" % v for v in c))

# Completion through 40 nodes: positions 1..41 without 20, values
# (k * 7919) % 101 - 50; the value at 20 and the estimate at 20.5.
nodes = [k for k in range(1, 42) if k != 20]
vals = {k: Fraction((k * 7919) % 101 - 50) for k in nodes}
def lag(x):
    x = Fraction(x)
    tot = Fraction(0)
    for i in nodes:
        t = vals[i]
        for m in nodes:
            if m != i:
                t *= (x - m) / Fraction(i - m)
        tot += t
    return tot
print("lagrange40 20 %.17g" % float(lag(20)))
print("lagrange40 20.5 %.17g" % float(lag(Fraction(41, 2))))

print("boundary %.15g" % (150 - math.sqrt(150)))
