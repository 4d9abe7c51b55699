#include "platform/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vok {

bool readPlainFile(const QByteArray& name, QByteArray& out, int extraFlags) {
  out.clear();
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | extraFlags);
  if (fd < 0) return false;
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    const int err = stated ? kNotPlainFile : errno;
    ::close(fd);
    errno = err;
    return false;
  }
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
