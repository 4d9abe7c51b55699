#pragma once
// The distributions of the groups of a group means report: each group's
// values collected, the common class range fixed (asking for it when all
// extremes are equal) and the class frequencies counted. One copy for the
// report and the group distribution windows.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/Program.h"

namespace vok {

// The values of group g: records first..last whose item and group item are
// both numbers and whose group value is exactly g (2.5 belongs to no
// group here). nullopt after the message when a group value lies outside
// 0..30.
std::optional<std::vector<double>> getGroupData(Program& p, int item, int64_t first, int64_t last, int grpItem, int g);

// The classes: count[0] the values outside the range, count[1..classes].
struct GroupClasses {
  double hi = 0, lo = 0;  // the range after the questions
  double upperEdge = 0, lowerEdge = 0, width = 0;
  std::vector<double> count;
};
// Fixes the range from hi and lo (asking for a maximum and a minimum
// while they are equal; a blank or 0 answer makes lo = hi - 1, also when
// the answers leave them equal) and counts values into classCount classes.
// A value on the upper edge counts in the last class.
GroupClasses classifyGroup(Program& p, double hi, double lo, const std::vector<double>& values, int classCount);

// What the report hands to the group distribution windows of one tally
// item: per group the total, mean, count, SD (n), u (n - 1), maximum and
// minimum; dblParm 0..8 (last group, the rounded extremes, group item,
// classCount, yScale, tally item, first and last record); lgDataMax and
// lgDataMin after the range questions; the classes of each group.
struct GroupHandOver {
  std::array<std::array<double, 31>, 7> grpStat{};
  std::array<double, 31> dblParm{};
  double lgDataMax = 0, lgDataMin = 0;
  std::vector<std::vector<double>> values;  // index g, 1..lastGroup
  std::vector<GroupClasses> classes;        // index g, 1..lastGroup
};

}  // namespace vok
