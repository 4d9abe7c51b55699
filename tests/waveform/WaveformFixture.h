#pragma once
// Waveform files written by the tests: header lines, "DATA", sample lines,
// CR LF line ends.
#include <QString>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vok::test {

inline std::string waveLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// A header of n channels and the sample lines "t v1 v2 ...", values given
// by value(sample from 1, channel from 1).
template <class F>
std::string waveFile(int channels, int samples, F value) {
  std::vector<std::string> lines = {"INTERVAL 0.001", "NUM_SIGS " + std::to_string(channels),
                                    "NUM_SAMPS " + std::to_string(samples), "VERT_UNIT mV", "HORZ_UNIT sec",
                                    "DATA"};
  for (int i = 1; i <= samples; ++i) {
    std::string l = std::to_string(i);
    for (int k = 1; k <= channels; ++k) {
      char buf[32];
      std::snprintf(buf, sizeof buf, " %g", static_cast<double>(value(i, k)));
      l += buf;
    }
    lines.push_back(l);
  }
  return waveLines(lines);
}

}  // namespace vok::test
