#!/usr/bin/env python3
"""The factor analysis of the benchmark's file with NumPy: the records read
as bytes, the columns sliced from them, the correlation matrix, the squared
multiple correlations, the iterated principal factors (at most MAXITER
passes after the first, every communality settled within EPS ends them),
varimax and the regression scores, all of it RUNS times, each timed inside
Python (reading included, start-up and import not). Prints "times" and the
seconds on the first line, then the iterated loadings, one variable a line.
Usage: factor_numpy.py FILE RECLEN FIRST WIDTH COUNT NF MAXITER EPS RUNS"""
import sys
import time

import numpy as np

path, reclen, first, width, count, nf, maxiter = sys.argv[1], *map(int, sys.argv[2:8])
eps = float(sys.argv[8])
runs = int(sys.argv[9])


def varimax(A, tol=1e-10, it=1000):
    h = np.sqrt((A ** 2).sum(axis=1))
    Z = A / h[:, None]
    p, k = Z.shape
    T = np.eye(k)
    d = 0
    for _ in range(it):
        L = Z @ T
        u, s, vt = np.linalg.svd(Z.T @ (L ** 3 - L @ np.diag((L ** 2).sum(axis=0)) / p))
        T = u @ vt
        if s.sum() < d * (1 + tol):
            break
        d = s.sum()
    return (Z @ T) * h[:, None]


def analyse():
    raw = np.fromfile(path, dtype=np.uint8)
    rows = raw.reshape(-1, reclen)
    cols = []
    for k in range(count):
        start = first - 1 + k * width
        cell = np.ascontiguousarray(rows[:, start:start + width]).view(f"S{width}").ravel()
        cols.append(cell.astype(np.float64))
    X = np.vstack(cols).T
    R = np.corrcoef(X, rowvar=False)
    Rinv = np.linalg.inv(R)
    comm = 1 - 1 / np.diag(Rinv)
    for cycle in range(maxiter + 1):
        Rr = R.copy()
        np.fill_diagonal(Rr, comm)
        w, v = np.linalg.eigh(Rr)
        order = np.argsort(-w)[:nf]
        A = v[:, order] * np.sqrt(w[order])
        h = (A ** 2).sum(axis=1)
        settled = np.all(np.abs(h - comm) < eps)
        comm = h
        if settled:
            break

    Ar = varimax(A)
    z = (X - X.mean(axis=0)) / X.std(axis=0, ddof=1)
    F = z @ Rinv @ Ar
    return A


times = []
for _ in range(runs):
    t0 = time.perf_counter()
    A = analyse()
    times.append(time.perf_counter() - t0)
print("times", *(repr(t) for t in times))
for row in A:
    print(" ".join(repr(float(x)) for x in row))
