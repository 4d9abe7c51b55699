# The U-test fixture of expected_utest.py through R's wilcox.test; the
# window's U is n1 * n2 - W and its CR the z of the two-sided p.
# Expected: W = 60, U = 490, z = 4.58381540164562.
options(digits = 15)
g1 <- c(12.5, 3.1, 7.4, 15.2, 9.9, 4.4, 11.1, 8.3, 13.7, 6.6, 10.4, 2.2, 14.9, 5.8, 16.3, 9.1, 7.9, 12.2, 3.7,
        11.8, 6.1, 13.3, 8.8, 4.9, 10.9)
g2 <- c(14.1, 17.6, 11.5, 19.2, 13.9, 16.8, 12.9, 18.4, 15.7, 20.3, 10.2, 17.1, 14.6, 21.5, 16.1, 9.4, 18.9, 15.3,
        19.8, 13.1, 22.4, 12.1)
t <- wilcox.test(g1, g2, exact = FALSE, correct = FALSE)
w <- unname(t$statistic)
cat("W =", w, " U =", length(g1) * length(g2) - w, " z =", qnorm(t$p.value / 2, lower.tail = FALSE), "\n")
