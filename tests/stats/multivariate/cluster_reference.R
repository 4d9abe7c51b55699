# The fixtures of expected_cluster.py through R's dist, mahalanobis and
# hclust, for a cross-check where R is installed (the build machine has
# none, so the test values come from expected_cluster.py). Pairs are listed
# row by row of the upper triangle, the order of as.vector(dist(...)).
X <- matrix(c(1, 2, 3,  4, 1, 0,  2, 5, 7,  0, 3, 1,  6, 2, 4), ncol = 3, byrow = TRUE)
pairs <- function(f) {
  n <- nrow(X)
  unlist(lapply(1:(n - 1), function(i) sapply((i + 1):n, function(j) f(i, j))))
}
cat("yuk", as.vector(dist(X))^2, "\n")
cat("stYuk", as.vector(dist(scale(X, center = FALSE, scale = apply(X, 2, sd))))^2, "\n")
S <- cov(X)
cat("maha", pairs(function(i, j) mahalanobis(X[i, ], X[j, ], S)), "\n")
for (p in 1:3) cat(paste0("mink", p), as.vector(dist(X, method = "minkowski", p = p)), "\n")

# Six points of the plane; hclust on the squared Euclidean distances (the
# centroid, median and ward.D recurrences are meant for squared values).
P <- matrix(c(0, 0,  1, 0.3,  4, 1,  5.2, 2.5,  0.4, 6,  9, 9.7), ncol = 2, byrow = TRUE)
D <- dist(P)^2
for (m in c("single", "complete", "average", "centroid", "median", "ward.D")) {
  h <- hclust(D, method = m)
  cat(m, "\n")
  print(cbind(h$merge, h$height))
}
