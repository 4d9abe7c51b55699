#pragma once
// Writing a whole buffer to a file descriptor: write() may take part of it
// or be interrupted by a signal.
#include <cstddef>

namespace vok {

// False on a write error (errno tells which); true once all n bytes are written.
bool writeAll(int fd, const char* data, size_t n);

}  // namespace vok
