#!/usr/bin/python3
# Expected values of shifted_test.cpp: the covariances and correlations of
# the factor analysis, and the standardised and Mahalanobis squared
# distances of the cluster analysis, which the same data shifted by 1e6 must
# give too (numpy, 15 digits). Rows are cases (objects), columns variables.
import numpy as np

SETS = {
    "decimals": [[1.5, 2.2, 10.1], [2.25, 3.05, 10.7], [0.5, 1.1, 9.4], [0.75, 2.4, 10.3],
                 [3.1, 2.9, 11.05], [2.7, 3.3, 9.85]],
    "wide and narrow": [[120.5, 5.5, -1.75], [-33.25, 6.1, 3.5], [87.1, 4.9, -0.9], [4.4, 6.15, 2.05],
                        [61.9, 6.6, -0.15]],
}


def upper(d):
    n = d.shape[0]
    return [d[i, j] for i in range(n) for j in range(i + 1, n)]


def fmt(v):
    return ", ".join(f"{e:.15g}" for e in v)


for name, rows in SETS.items():
    x = np.asarray(rows, float)
    cov = np.cov(x, rowvar=False, ddof=1)
    r = np.corrcoef(x, rowvar=False)
    m = x.shape[1]
    print(name)
    print("  cov (upper, diagonal included):", fmt([cov[i, j] for i in range(m) for j in range(i, m)]))
    print("  R (above the diagonal):", fmt(upper(r)))
    var = np.diag(cov)
    diff = x[:, None, :] - x[None, :, :]
    print("  standardised:", fmt(upper((diff ** 2 / var).sum(axis=2))))
    inv = np.linalg.inv(cov)
    print("  Mahalanobis:", fmt(upper(np.einsum("ijk,kl,ijl->ij", diff, inv, diff))))
