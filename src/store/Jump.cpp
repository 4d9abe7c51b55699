#include "store/Jump.h"

#include <algorithm>
#include <cmath>

#include "store/TextHelpers.h"

namespace vok {

int64_t readJump(const QString& answer, int64_t current) {
  const QString t = toHankaku(answer).trimmed();
  double v = Val(t);
  if (t.startsWith(u'+') || t.startsWith(u'-')) v += static_cast<double>(current);
  // Far beyond any record or item number; keeps the conversion defined.
  constexpr double kLimit = 1e15;
  if (std::isnan(v)) return 0;
  v = std::clamp(v, -kLimit, kLimit);
  return static_cast<int64_t>(std::nearbyint(v));
}

}  // namespace vok
