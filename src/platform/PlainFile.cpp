#include "platform/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vok {

int openPlainFile(const QByteArray& name, int flags, struct stat& st) {
  const int fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ENXIO) errno = kNotPlainFile;  // a pipe no one reads
    return -1;
  }
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    const int err = stated ? kNotPlainFile : errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool readPlainFile(const QByteArray& name, QByteArray& out, int extraFlags) {
  out.clear();
  struct stat st {};
  const int fd = openPlainFile(name, O_RDONLY | extraFlags, st);
  if (fd < 0) return false;
  // Read to the end, which a file still growing may have moved.
  constexpr qsizetype kPiece = 1 << 16;
  qsizetype have = 0;
  for (;;) {
    out.resize(have + kPiece);
    const ssize_t n = ::read(fd, out.data() + have, static_cast<size_t>(kPiece));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      out.clear();
      errno = err;
      return false;
    }
    if (n == 0) break;
    have += n;
  }
  out.resize(have);
  ::close(fd);
  return true;
}

}  // namespace vok
