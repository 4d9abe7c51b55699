#!/usr/bin/python3
# Expected texts of the statistics window (scoring_run_test.cpp,
# TheMeanIsTheTotalOverN) from exact fractions of the scores as read (the
# doubles the values are): total, mean = total / N, SD, SD1 and the ranges
# M +- k SD, each as the window prints a number (15 significant digits, no 0
# before the point, a leading blank when not negative). The mean is also
# given to 17 digits.
from decimal import Decimal, getcontext
from fractions import Fraction as F

getcontext().prec = 60


def board(a, n=302):
    # Scores 200.00 .. 699.99 in cents, as the test builds them.
    return [f"{c // 100}.{c % 100:02d}" for c in (20000 + (k * a) % 50000 for k in range(1, n + 1))]


CASES = {
    "three answers": ["5", "-4.9", "-1.8"],
    "three answers shifted": ["1000005", "999995.1", "999998.2"],
    "board of 302": board(287),
}


def dec(q):
    return Decimal(q.numerator) / Decimal(q.denominator)


def num_text(d):
    # Through the double nearest the exact value, as the program holds it.
    t = format(Decimal(f"{float(d):.15g}"), "f")
    if "." in t:
        t = t.rstrip("0").rstrip(".")
    if t.startswith("0."):
        t = t[1:]
    elif t.startswith("-0."):
        t = "-" + t[2:]
    return t if t.startswith("-") else " " + t


for name, texts in CASES.items():
    x = [F(float(t)) for t in texts]
    n = len(x)
    total = sum(x)
    m = total / n
    ss = sum((v - m) ** 2 for v in x)
    sd = (dec(ss) / n).sqrt()
    sd1 = (dec(ss) / (n - 1)).sqrt()
    print(f"{name}: N={n} mean={float(m)!r}")
    print(f"  Label13={num_text(dec(total))!r} Label14={num_text(dec(m))!r}")
    print(f"  Label15={num_text(sd)!r} Label16={num_text(sd1)!r}")
    for label, k in (("Label19", Decimal("0.5")), ("Label20", Decimal(1)), ("Label21", Decimal("1.5"))):
        print(f"  {label}={num_text(dec(m) + k * sd) + ' --- ' + num_text(dec(m) - k * sd)!r}")
