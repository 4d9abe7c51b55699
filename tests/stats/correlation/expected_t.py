#!/usr/bin/python3
# The two-sided t probabilities of t_probability_test.cpp: 2 * P(T > |t|).
from scipy import stats

cases = [(1, 0), (1, 1), (2, 0.5), (2, 2), (3, 2), (4, 2), (5, 2.5), (10, 2),
         (30, 3), (1000, 1.96), (1, 1e6), (32767, 1.0), (32768, 2.0), (40000, 2.0)]
for df, t in cases:
    print(df, t, "%.12g" % (2 * stats.t.sf(abs(t), df)))
