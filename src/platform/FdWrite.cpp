#include "platform/FdWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vok {
namespace {
bool skipFlushes = false;
}

bool syncFd(int fd) { return skipFlushes || ::fsync(fd) == 0; }

void startDiskWrite(int fd, long long off, size_t n) {
  if (!skipFlushes) ::sync_file_range(fd, static_cast<off_t>(off), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
}
void skipDiskFlushes(bool skip) { skipFlushes = skip; }

bool writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t r = ::write(fd, data, n);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

}  // namespace vok
