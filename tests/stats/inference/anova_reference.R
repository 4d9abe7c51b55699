# Reference tables of the analysis-of-variance tests from R's aov(), one
# fixture per design; the tests take their figures from expected_anova.py,
# and these should agree with them.
options(digits = 15)

# One-way, the help example with unequal groups:
# SS 290.308823529412 / 258.75, df 3 / 13, F 4.86185469356825.
v <- c(11, 4, 6, 5, 6, 13, 9, 14, 21, 18, 15, 15, 10, 4, 19, 19, 19)
g <- factor(rep(1:4, c(5, 3, 4, 5)))
summary(aov(v ~ g))

# Two-way, one value per cell (subjects x trials, the window's help example):
# SS 90.55 / 67.3 / 4.7, df 3 / 4 / 12, F 77.063829787234 / 42.9574468085106.
x <- c(8, 10, 12, 13, 5, 7, 9, 11, 6, 6, 10, 12, 9, 11, 12, 15, 4, 6, 8, 9)
trial <- factor(rep(1:4, 5)); subject <- factor(rep(1:5, each = 4))
summary(aov(x ~ trial + subject))

# Two-way, three values per cell (method x sex):
# SS 149.333333333333 / 5.55555555555556 / 113.777777777778 / 25.3333333333333,
# df 2 / 1 / 2 / 12, F 35.3684210526316 / 2.63157894736842 / 26.9473684210526.
y <- c(7, 10, 12, 15, 14, 16, 2, 3, 4, 5, 6, 4, 10, 12, 9, 10, 9, 8)
method <- factor(rep(rep(1:3, each = 3), 2)); sex <- factor(rep(1:2, each = 9))
summary(aov(y ~ method * sex))

# Three-way, one value per cell (A x B x C): the three-factor interaction is
# the error. SS 10.125 / 0.125 / 15.125 / 3.125 / 0.125 / 3.125, error 1.125.
x3 <- c(3, 5, 4, 7, 7, 8, 4, 9)
A <- factor(rep(1:2, each = 4)); B <- factor(rep(rep(1:2, each = 2), 2)); C <- factor(rep(1:2, 4))
summary(aov(x3 ~ A + B + C + A:B + A:C + B:C))
# Design I, C the subjects: A tested in the A x subject stratum, B in the
# B x subject stratum, AB against the residual (F 81, 0.04, 2.7778).
summary(aov(x3 ~ A * B + Error(C / (A * B))))

# Design II, subjects nested in A, B within subjects (F 13.4444 in the
# subject stratum; 33.8 and 1.8 within): SS 15.125 / 2.25, 21.125 / 1.125 / 1.25.
y2 <- c(3, 5, 4, 7, 6, 9, 5, 10)
A2 <- factor(rep(1:2, each = 4)); B2 <- factor(rep(1:2, 4)); S2 <- factor(rep(1:4, each = 2))
summary(aov(y2 ~ A2 * B2 + Error(S2 / B2)))

# Three-way, two values per cell: SS 25 / 1 / 9 / 4 / 4 / 4 / 9, within 12 (df 8).
z <- c(3, 5, 4, 6, 5, 7, 6, 6, 7, 9, 8, 8, 4, 6, 9, 11)
Az <- factor(rep(1:2, each = 8)); Bz <- factor(rep(rep(1:2, each = 4), 2))
Cz <- factor(rep(rep(1:2, each = 2), 4))
summary(aov(z ~ Az * Bz * Cz))

# The shifted sets of shifted_test.cpp, run here shifted by 1e6 (aov keeps
# about ten of their digits): the same sums of squares as expected_anova.py
# and expected_threeway.py give for the data as written.
s <- 1e6
summary(aov(c(.1, .2, .3, .4, .5, .6) + s ~ factor(rep(1:2, each = 3))))
summary(aov(c(1.5, 2.25, -0.5, 0.75, 3.1, 2.7, 4.4, 1.35, 2.05) + s ~ factor(rep(1:3, c(4, 2, 3)))))
x <- c(1.5, 2.25, 3.1, 0.7, 2.9, 4.4, 1.1, 1.8, 3.3)
summary(aov(x + s ~ factor(rep(1:3, 3)) + factor(rep(1:3, each = 3))))
y <- c(1.2, 1.9, 2.4, 3.1, 0.8, 1.3, 3.6, 2.2)
summary(aov(y + s ~ factor(rep(rep(1:2, each = 2), 2)) * factor(rep(1:2, each = 4))))
x3 <- c(3.1, 5.4, 4.2, 7.7, 7.3, 8.05, 4.6, 9.9)
summary(aov(x3 + s ~ A + B + C + A:B + A:C + B:C))
z <- c(3.1, 5.2, 4.4, 6.3, 5.5, 7.1, 6.6, 6.2, 7.3, 9.9, 8.8, 8.1, 4.2, 6.7, 9.4, 11.05)
summary(aov(z + s ~ Az * Bz * Cz))
y2 <- c(3.1, 5.4, 4.2, 7.7, 6.3, 9.05, 5.6, 10.2)
summary(aov(y2 + s ~ A2 * B2 + Error(S2 / B2)))
