#include "stats/Probability.h"

#include <boost/math/policies/policy.hpp>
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
  if (std::isnan(x) || std::isnan(df)) return std::numeric_limits<double>::quiet_NaN();
  if (x <= 0 || df < 1) return 1;
  if (std::isinf(x)) return 0;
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
    return std::min(1.0, 2 * boost::math::cdf(boost::math::complement(dist, t)));
  }
  const double twoOverPi = 2 / std::numbers::pi;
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
    term = std::sqrt(c) * x;
    p = 1 - term;
    k = 1;
  }
  for (long long i = 1; i <= (df - 2) / 2; ++i) {
    const double m = static_cast<double>(2 * i - k);
    term = term * c * m / (m + 1);
    p -= term;
  }
  return std::max(p, 0.0);
}

long long wholeDf(double df) {
  if (std::isnan(df)) return 0;
  return static_cast<long long>(std::nearbyint(std::clamp(df, -1e15, 1e15)));
}

}  // namespace vok
