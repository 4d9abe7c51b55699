#!/usr/bin/python3
# Expected values of the factor analysis tests, from numpy (CI runs none of
# this; the printed values are pasted into factor_analysis_test.cpp).
import numpy as np

np.set_printoptions(precision=17)

# The 3-variable, 5-case fixture (items 3, 7, 12 of records 5..9).
X = np.array([[2, 1.5, 10], [4, 3, 8], [4, 2.5, 9], [5, 6, 4], [10, 7, 0]], dtype=float)
n = X.shape[0]
cov = np.cov(X, rowvar=False, ddof=1)
R = np.corrcoef(X, rowvar=False)
print("mean", X.mean(axis=0).tolist())
print("var", X.var(axis=0, ddof=1).tolist())
print("sd", X.std(axis=0, ddof=1).tolist())
print("cov", cov.tolist())
print("R", R.tolist())
print("eig(R)", sorted(np.linalg.eigvalsh(R).tolist(), reverse=True))
smc = 1 - 1 / np.diag(np.linalg.inv(R))
print("smc", smc.tolist())
Rs = R.copy()
np.fill_diagonal(Rs, smc)
print("eig(R with SMC)", sorted(np.linalg.eigvalsh(Rs).tolist(), reverse=True))
mx = [max(abs(R[i, j]) for j in range(3) if j != i) for i in range(3)]
print("max.R", mx)

# A 6 x 6 correlation matrix of fixed data.
rng = np.random.default_rng(54)
Y = rng.normal(size=(40, 6))
Y[:, 1] += 0.8 * Y[:, 0]
Y[:, 2] += 0.5 * Y[:, 0] - 0.4 * Y[:, 1]
Y[:, 4] += 0.7 * Y[:, 3]
Y[:, 5] += 0.3 * Y[:, 4] + 0.2 * Y[:, 2]
C = np.corrcoef(Y, rowvar=False)
print("C6 =", repr(np.round(C, 17).tolist()))
w, v = np.linalg.eigh(C)
order = np.argsort(-w)
print("C6 values", w[order].tolist())
print("C6 vectors (columns)", v[:, order].T.tolist())
print("C6 smc", (1 - 1 / np.diag(np.linalg.inv(C))).tolist())
