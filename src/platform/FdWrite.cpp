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

std::function<int(Flush, const char*)>& flushFault() {
  static std::function<int(Flush, const char*)> hook;
  return hook;
}

// The hook's answer for a flush (0: go on).
int faultOf(Flush what, const char* path) {
  const auto& hook = flushFault();
  return hook ? hook(what, path) : 0;
}

std::string pathOfFd(int fd) {
  char buf[4096];
  const ssize_t n = ::readlink(fdEntry(fd).c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}
}  // namespace

std::string fdEntry(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

void setFlushFaultHook(std::function<int(Flush what, const char* path)> hook) { flushFault() = std::move(hook); }

bool syncFd(int fd) {
  if (flushFault())
    if (const int e = faultOf(Flush::File, pathOfFd(fd).c_str())) {
      errno = e;
      return false;
    }
  return skipFlushes || ::fsync(fd) == 0;
}

bool syncFolderOf(const char* path) {
  if (const int e = faultOf(Flush::Folder, path)) {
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
  // A folder that may not be read cannot be flushed by anyone but root:
  // what was written there is done, as on a file system without flushes.
  if (fd < 0) return errno == EACCES;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

bool syncFolder(int dir, const char* path) {
  if (const int e = faultOf(Flush::Folder, path)) {
    errno = e;
    return false;
  }
  if (skipFlushes) return true;
  // A folder opened only as a place (one that may not be read) cannot be
  // flushed, as syncFolderOf says.
  return ::fsync(dir) == 0 || errno == EINVAL || errno == EBADF;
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
