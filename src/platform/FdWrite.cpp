#include "platform/FdWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

namespace vok {
namespace {
bool skipFlushes = false;

std::function<int(const char*)>& folderSyncFault() {
  static std::function<int(const char*)> hook;
  return hook;
}
}  // namespace

void setFolderSyncFaultHook(std::function<int(const char* path)> hook) { folderSyncFault() = std::move(hook); }

bool syncFd(int fd) { return skipFlushes || ::fsync(fd) == 0; }

bool syncFolderOf(const char* path) {
  if (const auto& hook = folderSyncFault())
    if (const int e = hook(path)) {
      errno = e;
      return false;
    }
  if (skipFlushes) return true;
  const std::string_view name(path);
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string_view::npos ? std::string(".")
                             : slash == 0                    ? std::string("/")
                                                             : std::string(name.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = syncFd(fd) || errno == EINVAL;
  ::close(fd);
  return ok;
}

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
