#pragma once
// Generators for the simulation tests: fixed numbers in place of the
// clock-seeded one.
#include <deque>
#include <memory>
#include <vector>

#include "stats/correlation/ChiSquare.h"

namespace vok::test {

// Hands out the given values, then 0 forever.
inline Uniform scripted(std::vector<double> values) {
  auto q = std::make_shared<std::deque<double>>(values.begin(), values.end());
  return [q] {
    if (q->empty()) return 0.0;
    const double v = q->front();
    q->pop_front();
    return v;
  };
}

// The numbers that put the units of a table of `cells` cells, one by one,
// into the cells given (1.. row by row).
inline std::vector<double> units(std::initializer_list<int> to, int cells = 4) {
  std::vector<double> r;
  for (int c : to) r.push_back((c - 1 + 0.5) / cells);
  return r;
}

inline std::vector<double> join(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace vok::test
