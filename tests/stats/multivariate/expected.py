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

# Factor analysis II: a 12-case, 6-variable fixture (two factors).
X6 = np.array([[6, 7, 6, 5, 4, 6], [11, 10, 9, 12, 11, 7], [2, 7, 5, 7, 4, 6], [1, 3, 2, 3, 2, 5],
               [6, 7, 4, 7, 5, 6], [3, 3, 6, 3, 2, 2], [7, 6, 8, 4, 6, 4], [1, 3, 2, 5, 6, 8],
               [6, 8, 7, 4, 6, 3], [6, 6, 8, 8, 7, 8], [2, 2, 6, 5, 4, 7], [2, 1, 0, 0, 1, 4]], dtype=float)
R6 = np.corrcoef(X6, rowvar=False)
smc6 = 1 - 1 / np.diag(np.linalg.inv(R6))


def principal(R, comm, nf):
    Rr = R.copy()
    np.fill_diagonal(Rr, comm)
    w, v = np.linalg.eigh(Rr)
    order = np.argsort(-w)
    return v[:, order[:nf]] * np.sqrt(w[order[:nf]])


def varimax(A, tol=1e-12, it=1000):
    # Kaiser-normalised varimax by the SVD iteration.
    h = np.sqrt((A ** 2).sum(axis=1))
    Z = A / h[:, None]
    p, k = Z.shape
    T = np.eye(k)
    d = 0
    for _ in range(it):
        Lam = Z @ T
        u, s, vt = np.linalg.svd(Z.T @ (Lam ** 3 - Lam @ np.diag((Lam ** 2).sum(axis=0)) / p))
        T = u @ vt
        dn = s.sum()
        if dn < d * (1 + tol):
            break
        d = dn
    return (Z @ T) * h[:, None]


# Non-iterated, SMC, two factors.
A0 = principal(R6, smc6, 2)
comm0 = (A0 ** 2).sum(axis=1)
AAD = A0 @ A0.T + np.diag(1 - comm0)
print("A0 (columns up to sign)", A0.tolist())
print("AA'+D lower", [AAD[i, :i + 1].tolist() for i in range(6)])
print("residual lower", [(R6 - AAD)[i, :i + 1].tolist() for i in range(6)])
# Iterated twice more from SMC (eps 0).
comm = smc6.copy()
for _ in range(3):
    Ai = principal(R6, comm, 2)
    comm = (Ai ** 2).sum(axis=1)
print("A after 2 iterations", Ai.tolist())
Ar = varimax(A0)
print("varimax(A0)", Ar.tolist())
z = (X6 - X6.mean(axis=0)) / X6.std(axis=0, ddof=1)
F = z @ np.linalg.inv(R6) @ Ar
print("scores of varimax(A0), first 3 cases", F[:3].tolist())

# The whole report of the 3-variable fixture: two factors, max.R,
# non-iterated, varimax, scores.
A3 = principal(R, np.array(mx), 2)
comm3 = (A3 ** 2).sum(axis=1)
print("3: loadings", A3.tolist(), "comm", comm3.tolist())
print("3: AA'+D", (A3 @ A3.T + np.diag(1 - comm3)).tolist())
print("3: residual", (R - A3 @ A3.T - np.diag(1 - comm3)).tolist())
A3r = varimax(A3)
print("3: varimax", A3r.tolist())
z3 = (X - X.mean(axis=0)) / X.std(axis=0, ddof=1)
print("3: scores", (z3 @ np.linalg.inv(R) @ A3r).tolist())

# Factor analysis of records: the 4 x 4 rank correlation matrix of the
# between-record fixture.
Rs = np.array([[1, .6, .5, .3], [.6, 1, .4, .2], [.5, .4, 1, .25], [.3, .2, .25, 1]])
print("Rs eig", sorted(np.linalg.eigvalsh(Rs).tolist(), reverse=True))
smcRs = 1 - 1 / np.diag(np.linalg.inv(Rs))
print("Rs smc eig", sorted(np.linalg.eigvalsh(Rs - np.diag(1 - smcRs)).tolist(), reverse=True))
print("Rs one factor (SMC, non-iterated)", principal(Rs, smcRs, 1).ravel().tolist())
