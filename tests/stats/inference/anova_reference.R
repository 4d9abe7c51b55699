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
