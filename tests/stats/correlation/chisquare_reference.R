# The typed-table chi-square tests in R (expected_chisquare.py prints the
# same figures with scipy; the tests hold them).
options(digits = 15)

# n x m: chi-square, V, C1, T, df, p.
nm <- function(t) {
  r <- suppressWarnings(chisq.test(t, correct = FALSE))
  n <- sum(t); L <- max(dim(t)); S <- min(dim(t)); x <- unname(r$statistic)
  print(c(chi = x, V = sqrt(x / ((S - 1) * n)), C1 = sqrt(x / ((L - 1) * n)),
          T = sqrt(x / (n * sqrt((S - 1) * (L - 1)))), df = unname(r$parameter), p = r$p.value))
}
nm(matrix(c(10, 20, 30, 40), 2, byrow = TRUE))   # 0.793650793650794, p 0.372998483613487
nm(matrix(c(2, 1, 4, 2), 2, byrow = TRUE))       # 0, p 1
nm(matrix(c(12, 5, 9, 7, 3, 14, 6, 10, 8, 6, 11, 2), 3, byrow = TRUE))
nm(outer(0:18, 0:19, function(r, c) 1 + (r * 7 + c * 3) %% 5))

# 2 x 2 rows (a, c) and (b, d), corrected when a cell is 5 or less.
two <- function(a, c, b, d) {
  t <- matrix(c(a, c, b, d), 2, byrow = TRUE)
  r <- suppressWarnings(chisq.test(t, correct = min(t) <= 5))
  print(c(chi = unname(r$statistic), phi = (a * d - b * c) / sqrt((a + b) * (c + d) * (a + c) * (b + d)),
          p = r$p.value))
}
two(10, 20, 30, 40); two(3, 7, 8, 2); two(0, 5, 5, 0); two(5, 5, 5, 6); two(6, 8, 21, 7)

pchisq(c(100, 50), 1, lower.tail = FALSE); pchisq(100, 20, lower.tail = FALSE)
