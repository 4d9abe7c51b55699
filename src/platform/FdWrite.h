#pragma once
// Writing a whole buffer to a file descriptor: write() may take part of it
// or be interrupted by a signal.
#include <cstddef>

namespace vok {

// False on a write error (errno tells which); true once all n bytes are written.
bool writeAll(int fd, const char* data, size_t n);

// Flushes a file (or a folder) to the disk: false on an error (errno tells
// which). Every durable write of the program goes through here.
bool syncFd(int fd);
// For fuzzing only: the flushes are skipped, so that a target that goes
// through real files runs thousands of inputs a second; what is written is
// the same.
void skipDiskFlushes(bool skip);

}  // namespace vok
