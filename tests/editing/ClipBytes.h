#pragma once
// Clip files written by hand.
#include <cstdint>
#include <string>
#include <vector>

namespace vok::test {

// A clip file of rows x cols cells (record numbers 1.., item numbers 0..),
// each cell quoted on its own line.
inline std::string clipBytes(int64_t rows, int cols, const std::vector<std::string>& cells) {
  std::string s = " " + std::to_string(rows) + " \r\n";
  for (int64_t r = 1; r <= rows; ++r) s += " " + std::to_string(r) + " \r\n";
  s += " " + std::to_string(cols) + " \r\n";
  for (int c = 0; c < cols; ++c) s += " " + std::to_string(c) + " \r\n";
  for (const std::string& c : cells) s += "\"" + c + "\"\r\n";
  return s;
}

}  // namespace vok::test
