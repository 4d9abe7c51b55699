#include "platform/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/FileSharing.h"

namespace vok {

int openPlainFile(const QByteArray& name, int flags, struct stat& st) {
  // Taken as the writers take a name: through this user's links only (none
  // with O_NOFOLLOW), and only a plain file is opened at all.
  Reached at;
  const int fd = reachFile(name, flags & ~O_NOFOLLOW, at, (flags & O_NOFOLLOW) != 0 ? Links::None : Links::Own, 0644);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

bool readPlainFile(const QByteArray& name, QByteArray& out, int extraFlags) {
  out.clear();
  struct stat st {};
  const int fd = openPlainFile(name, O_RDONLY | extraFlags, st);
  if (fd < 0) return false;
  const auto fail = [&](int err) {
    ::close(fd);
    out = QByteArray();
    errno = err;
    return false;
  };
  // A file too large is refused before a byte is read: a sparse one of any
  // length costs its maker nothing.
  if (st.st_size > kMostWholeFile) return fail(kFileTooLarge);
  // Room for the file and a piece more, which finds its end; read to the
  // end, which a file still growing may have moved, but never far past the
  // bound.
  constexpr qsizetype kPiece = 1 << 16;
  out.reserve(static_cast<qsizetype>(st.st_size) + kPiece);
  qsizetype have = 0;
  for (;;) {
    if (have > kMostWholeFile) return fail(kFileTooLarge);
    if (have + kPiece > out.capacity()) out.reserve(std::min(kMostWholeFile, 2 * have) + kPiece);
    out.resize(have + kPiece);
    const ssize_t n = ::read(fd, out.data() + have, static_cast<size_t>(kPiece));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    if (n == 0) break;
    have += n;
  }
  out.resize(have);
  ::close(fd);
  return true;
}

}  // namespace vok
