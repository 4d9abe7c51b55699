#pragma once
// The program's one probability module: the tails of the distributions the
// statistics windows test against, computed by Boost.Math.

namespace vok {

// The probability that a chi-square variable with df degrees of freedom
// exceeds x: the regularized upper incomplete gamma Q(df / 2, x / 2). 1 for
// x <= 0 or df < 1 (nothing can be said), NaN for a NaN.
double prbChi(double x, double df);

// The two-sided tail of Student's t with df degrees of freedom: the
// probability of a value at least |t| away from 0. 0 for df < 1 (as the
// t probability window has it), NaN for a NaN.
double prbTTwoSided(double t, double df);

}  // namespace vok
