#pragma once
// The program's one probability module: the tails of the distributions the
// statistics windows test against, computed by Boost.Math.

namespace vok {

// The probability that a chi-square variable with df degrees of freedom
// exceeds x: the regularized upper incomplete gamma Q(df / 2, x / 2). 1 for
// x <= 0 or df < 1 (nothing can be said), NaN for a NaN.
double prbChi(double x, double df);

// The two-sided probability of Student's t with df degrees of freedom: the
// probability of a value at least |t| away from 0, by the finite series in
// the angle arctan(t / sqrt(df)). df < 1 gives 0 and leaves t as it is;
// otherwise t becomes |t| in the caller's variable (callers print it after
// the call). Never negative; 0 for an infinite t, NaN for a NaN.
double prbT(double& t, long long df);
// Degrees of freedom typed or computed as a fraction, as prbT takes them:
// the nearest whole number, halves to the even one (2.5 gives 2, 3.5 gives
// 4); a NaN gives 0 and a magnitude past 1e15 stays there.
long long wholeDf(double df);

// The probability that an F variable with m (numerator) and n
// (denominator) degrees of freedom, whole or fractional, is at least f:
// 1 for f <= 0, NaN for degrees of freedom of 0 or less or a NaN.
double prbF(double f, double m, double n);

// The standard normal probability P(Z <= z), by a polynomial approximation
// of the normal integral (exact to about 1e-9).
double norm(double z);

// The binomial probability of exactly r events in n trials at the event
// rate p, and of 0 to r events. NaN for an r that is not a whole number in
// 0..n or a p outside 0..1.
struct BinomialProbability {
  double term = 0, cumulative = 0;
};
BinomialProbability Bp(double r, double p, double n);

}  // namespace vok
