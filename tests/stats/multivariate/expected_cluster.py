#!/usr/bin/python3
"""Expected values of the cluster analysis tests (cluster_test.cpp).

Distances: numpy (the squared Euclidean distance, each variable divided by
its variance with divisor n - 1, the squared Mahalanobis distance with the
covariance of divisor n - 1, Minkowski). Merges and heights: scipy's
linkage, which uses the same Lance-Williams recurrences as R's hclust:
single, complete and average directly on the dissimilarities; centroid,
median and Ward (hclust "ward.D") update squared values, so scipy is given
the square roots and its heights are squared back.
Clusters are named by their smallest object (from 1), as the program names
them.
"""
import numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.spatial.distance import squareform

np.set_printoptions(precision=17)

X = np.array([[1, 2, 3], [4, 1, 0], [2, 5, 7], [0, 3, 1], [6, 2, 4]], dtype=float)


def pairs(D):
    n = len(D)
    return [D[i][j] for i in range(n) for j in range(i + 1, n)]


def show(name, D):
    print(name, ", ".join(repr(float(v)) for v in pairs(D)))


diff = X[:, None, :] - X[None, :, :]
show("yuk", (diff ** 2).sum(axis=2))
var = X.var(axis=0, ddof=1)
show("stYuk", (diff ** 2 / var).sum(axis=2))
Si = np.linalg.inv(np.cov(X.T))
show("maha", np.einsum("ijv,vw,ijw->ij", diff, Si, diff))
for p in (1, 2, 3):
    show("mink%d" % p, (np.abs(diff) ** p).sum(axis=2) ** (1 / p))

# Six points in the plane, squared Euclidean distances without ties.
P = np.array([[0, 0], [1, 0.3], [4, 1], [5.2, 2.5], [0.4, 6], [9, 9.7]])
D = ((P[:, None, :] - P[None, :, :]) ** 2).sum(axis=2)
show("six", D)


def merges(Z, n, squared):
    name = {i: i + 1 for i in range(n)}
    out = []
    for k, (a, b, h, _) in enumerate(Z):
        i, j = sorted((name[int(a)], name[int(b)]))
        out.append((i, j, h * h if squared else h))
        name[n + k] = i
    return out


cond = squareform(D, checks=False)
for method, squared in (("single", False), ("complete", False), ("average", False),
                        ("centroid", True), ("median", True), ("ward", True)):
    Z = linkage(np.sqrt(cond) if squared else cond, method=method)
    print(method, "; ".join("%d %d %r" % (i, j, float(h)) for i, j, h in merges(Z, 6, squared)))
