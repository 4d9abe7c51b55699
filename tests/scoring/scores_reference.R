# Reference values of the scoring tests (scoring_run_test.cpp): mean, the
# two standard deviations and the standard scores of the same data. The
# program's SD divides by N (R's sd() by N - 1).
options(digits = 15)
sdN <- function(x) sqrt(sum((x - mean(x))^2) / length(x))

# The scored board: raw scores of the six persons counted.
x <- c(1.5, 2, -3, 0, 2.5, 0.5)
mean(x); sdN(x); sd(x)          # 0.583333333333333 1.81238026424430 1.98536310700755
z <- (x - mean(x)) / sdN(x)
z                               # .5057805 .7816608 -1.9771421 -.3218603 1.0575411 -.0459800
floor(10 * z + 50)              # 55 57 30 46 60 49

# The statistics window: 10, 20, 30 counted of records 1 to 4.
x <- c(10, 20, 30)
sum(x); mean(x); sdN(x); sd(x)  # 60 20 8.16496580927726 10
mean(x) + sdN(x)                # 28.1649658092773

# Standard scores of an item: 10, 20, 30 and 007 counted.
x <- c(10, 20, 30, 7)
mean(x); sdN(x); sd(x)          # 16.75 9.03811374126261 10.4363148029688
(x - mean(x)) / sdN(x)          # -.7468372 .3595883 1.4660139 -1.0787649
