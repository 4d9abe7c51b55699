/*
 * Turns test statistics into probabilities. prbChi, prbF and Bp settle the arguments they cannot
 * use and leave the rest to Boost, under a policy that ignores numeric errors instead of throwing.
 * prbT sums its own series for moderate degrees of freedom and turns to Boost beyond them, while
 * norm evaluates fixed polynomials. The functions share no state, but prbT writes to its argument
 * t.
 */
#include "stats/Probability.h"

#include <boost/math/policies/policy.hpp>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vok {
namespace {

// A tail too small for a double is 0; nothing throws.
using Quiet = boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::ignore_error>,
                                            boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
                                            boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
                                            boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

}  // namespace

double prbChi(double x, double df) {
  // Comparisons with a NaN are false, so the tests below would let one through.
  if (std::isnan(x) || std::isnan(df)) return std::numeric_limits<double>::quiet_NaN();
  if (x <= 0 || df < 1) return 1;
  if (std::isinf(x)) return 0;
  // x = 4 with df = 2 gives Q(1, 2) = exp(-2), about 0.135.
  return boost::math::gamma_q(df / 2, x / 2, Quiet());
}

double prbT(double& t, long long df) {
  if (df < 1) return 0;
  t = std::fabs(t);
  if (std::isnan(t)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(t)) return 0;
  // The series takes (df - 2) / 2 terms; past the largest df the windows
  // used to pass, the distribution's own tail gives the same value at once.
  constexpr long long kSeriesLimit = 32767;
  if (df > kSeriesLimit) {
    const boost::math::students_t_distribution<double, Quiet> dist(static_cast<double>(df));
    // The upper tail is doubled for both sides; min keeps rounding near t = 0 from passing 1.
    return std::min(1.0, 2 * boost::math::cdf(boost::math::complement(dist, t)));
  }
  const double twoOverPi = 2 / std::numbers::pi;
  // x is the tangent of the angle. With t = 1 and df = 1 the angle is 45 degrees and p = 1 - 0.5 =
  // 0.5.
  const double x = t / std::sqrt(static_cast<double>(df));
  const double c = 1 / (x * x + 1);  // cos^2 of the angle
  double p = 0, term = 0;
  long long k = 0;
  if (df % 2 == 1) {
    p = 1 - std::atan(x) * twoOverPi;
    if (df > 1) {
      term = x * twoOverPi * c;
      p -= term;
    }
  } else {
    // cos times tan is the sine, the first term for an even df; for df = 2 it is the only one.
    term = std::sqrt(c) * x;
    p = 1 - term;
    k = 1;
  }
  // Each term comes from the one before: the factors m / (m + 1) run 2/3, 4/5 for an odd df and
  // 1/2, 3/4 for an even one. For df = 1 to 3 the bound is 0 and nothing is added.
  for (long long i = 1; i <= (df - 2) / 2; ++i) {
    const double m = static_cast<double>(2 * i - k);
    term = term * c * m / (m + 1);
    p -= term;
  }
  return std::max(p, 0.0);
}

double prbF(double f, double m, double n) {
  // Written as !(m > 0) so that a NaN is caught as well.
  if (std::isnan(f) || !(m > 0) || !(n > 0)) return std::numeric_limits<double>::quiet_NaN();
  if (f <= 0) return 1;
  if (std::isinf(f)) return 0;
  const boost::math::fisher_f_distribution<double, Quiet> dist(m, n);
  return boost::math::cdf(boost::math::complement(dist, f));
}

double norm(double z) {
  double x = 0;
  if (z != 0) {
    // x becomes the probability of lying within |z| of 0. One polynomial serves |z| below 2,
    // another 2 up to 6, and from 6 on x is taken as 1.
    const double y = std::fabs(z) / 2;
    if (y >= 3) {
      x = 1;
    } else if (y < 1) {
      const double w = y * y;
      x = ((((((((0.000124818987 * w - 0.001075204047) * w + 0.005198775019) * w - 0.019198292004) * w +
                0.059054035642) * w - 0.151968751364) * w + 0.319152932694) * w - 0.5319230073) * w +
           0.797884560593) * y * 2;
    } else {
      const double u = y - 2;
      x = (((((((((((((-0.000045255659 * u + 0.00015252929) * u - 0.000019538132) * u - 0.000676904986) * u +
                    0.001390604248) * u - 0.00079462082) * u - 0.002034254878) * u + 0.006549791214) * u -
                 0.010557625006) * u + 0.011630447319) * u - 0.009279453341) * u + 0.005353579108) * u -
            0.002141268741) * u + 0.000535310849) * u + 0.999936657524;
    }
  }
  // For z = 2, x is about 0.9545, giving 0.9772; z = -2 gives 0.0228, and z = 0 gives 0.5.
  return z > 0 ? (x + 1) / 2 : (1 - x) / 2;
}

BinomialProbability Bp(double r, double p, double n) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The whole condition is negated so that a NaN in any argument fails it too.
  if (!(r >= 0 && r <= n && r == std::floor(r) && p >= 0 && p <= 1 && std::isfinite(n))) return {nan, nan};
  const boost::math::binomial_distribution<double, Quiet> dist(n, p);
  return {boost::math::pdf(dist, r), std::min(1.0, boost::math::cdf(dist, r))};
}

long long wholeDf(double df) {
  if (std::isnan(df)) return 0;
  // Clamped before the cast, since converting a double outside the range of long long is
  // undefined.
  return static_cast<long long>(std::nearbyint(std::clamp(df, -1e15, 1e15)));
}

}  // namespace vok
