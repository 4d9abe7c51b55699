# Reference values of the Pearson tests (pearson_test.cpp), from R's cor().
# Pairs in which either value is 0 are dropped first, as the program does.
options(digits = 15)
x <- 1:10; y <- c(2, 1, 4, 3, 6, 5, 8, 7, 10, 9)
cor(x, y)                                # 0.939393939393939
cor(c(1, 2, 3), c(2, 4, 6))              # 1
x <- c(0.4, 1.62, 1.75, 2.5, 0, 3.1); y <- c(1.5, 2, 0, 2.25, 4, 5.5)
keep <- x != 0 & y != 0
sum(keep); cor(x[keep], y[keep])         # 4  0.794331316559852
a <- c(3, 1, 4, 1, 5, 9, 2, 6); b <- c(2, 7, 1, 8, 2, 8, 1, 8); c <- c(1, 1, 2, 3, 5, 8, 13, 21)
cor(a, b); cor(a, c); cor(b, c)          # 0.209655319073012 0.402749809137428 0.240900032772063
