#include "platform/FileSharing.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/FileCause.h"
#include "platform/FdWrite.h"
#include "platform/PlainFile.h"

namespace vok {
namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";

// No ACL on the file, or none the file system keeps.
bool noAcl(int err) { return err == ENODATA || err == ENOTSUP; }

// Reads the ACL through get (a size query with no buffer, then the bytes);
// the ACL may change between the two, so a buffer too small is asked again.
template <class Get>
bool readAcl(Get get, std::string& acl) {
  acl.clear();
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t n = get(nullptr, 0);
    if (n < 0) return noAcl(errno);
    acl.resize(static_cast<size_t>(n));
    const ssize_t got = get(acl.data(), acl.size());
    if (got >= 0) {
      acl.resize(static_cast<size_t>(got));
      return true;
    }
    if (noAcl(errno)) {
      acl.clear();
      return true;
    }
    if (errno != ERANGE) return false;
  }
  errno = ERANGE;
  return false;
}

// The sharing of st, read only where the new file can keep its owner:
// every new file is its writer's, and only root gives one away.
bool take(const struct stat& st, Sharing& s) {
  s.uid = st.st_uid;
  s.gid = st.st_gid;
  s.mode = st.st_mode & 07777;
  if (st.st_uid == ::geteuid() || ::geteuid() == 0) return true;
  errno = kOwnerNotKept;
  return false;
}

// The system errors the codes of a failed group or ACL carry.
constexpr int kGroupFailed = 110000, kAclFailed = 120000, kCarried = 10000;

int carry(int base, int err) { return base + (err > 0 && err < kCarried ? err : EIO); }

bool inGroup(gid_t gid) {
  if (::getegid() == gid) return true;
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  const int got = ::getgroups(n, groups.data());
  for (int k = 0; k < got; ++k)
    if (groups[static_cast<size_t>(k)] == gid) return true;
  return false;
}

}  // namespace

int groupFailure(int err) { return carry(kGroupFailed, err); }
int aclFailure(int err) { return carry(kAclFailed, err); }

bool sharingOf(int fd, const struct stat& st, Sharing& s) {
  if (!take(st, s)) return false;
  // A descriptor held only as a place (O_PATH) is read through its entry,
  // which leads to the same file.
  const std::string self = fdEntry(fd);
  if (readAcl(
          [fd, &self](char* to, size_t n) {
            const ssize_t r = ::fgetxattr(fd, kAccessAcl, to, n);
            return r < 0 && errno == EBADF ? ::getxattr(self.c_str(), kAccessAcl, to, n) : r;
          },
          s.acl))
    return true;
  errno = aclFailure(errno);
  return false;
}

bool sharingOf(const char* path, Sharing& s) {
  struct stat st {};
  if (::stat(path, &st) != 0) return false;
  if (!take(st, s)) return false;
  if (readAcl([path](char* to, size_t n) { return ::getxattr(path, kAccessAcl, to, n); }, s.acl)) return true;
  errno = aclFailure(errno);
  return false;
}

int takeGroup(int fd, const Sharing& s) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  if (now.st_gid == s.gid) return 0;
  // A member of the group may give it to a file of the member's; a member
  // refused all the same is told why.
  if (::fchown(fd, static_cast<uid_t>(-1), s.gid) == 0) return 0;
  return errno == EPERM && !inGroup(s.gid) ? kGroupNotKept : groupFailure(errno);
}

int takeAccess(int fd, const Sharing& s) {
  // Root's new file goes to the old file's owner; anyone else's is that
  // owner's already. Not before now: the repair after a kill takes only
  // this user's work files.
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  if (now.st_uid != s.uid && ::fchown(fd, s.uid, static_cast<gid_t>(-1)) != 0) return kOwnerNotKept;
  if (!s.acl.empty()) {
    if (::fsetxattr(fd, kAccessAcl, s.acl.data(), s.acl.size(), 0) != 0) return aclFailure(errno);
  } else if (::fremovexattr(fd, kAccessAcl) != 0 && !noAcl(errno)) {
    // One the folder's default ACL gave it would let in whom the old file
    // did not.
    return aclFailure(errno);
  }
  // After the owner, whose change drops the set-id bits, and the ACL; the
  // mode gives the same permission bits as the ACL.
  return ::fchmod(fd, s.mode) == 0 ? 0 : errno;
}

QString sharingCause(int err) {
  const QString group = QStringLiteral("元のﾌｧｲﾙのｸﾞﾙｰﾌﾟを新しいﾌｧｲﾙに付けられません。");
  if (err == kGroupNotKept) return group + QStringLiteral("そのｸﾞﾙｰﾌﾟに入っていないためです。");
  if (err == kOwnerNotKept)
    return QStringLiteral("ほかのユーザーのﾌｧｲﾙなので、置き換えると持ち主が変わってしまいます。");
  if (err > kGroupFailed && err < kGroupFailed + kCarried) return group + fileCause(err - kGroupFailed);
  if (err > kAclFailed && err < kAclFailed + kCarried)
    return QStringLiteral("元のﾌｧｲﾙのｱｸｾｽ許可(ACL)を新しいﾌｧｲﾙに付けられません。") + fileCause(err - kAclFailed);
  return QString();
}

bool nameToWrite(const QByteArray& path, QByteArray& out) {
  QByteArray cur = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(cur.constData(), &st) != 0 && errno != ENOENT) return false;
    if (!S_ISLNK(st.st_mode)) {
      out = cur;
      return true;
    }
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
      errno = kForeignLink;
      return false;
    }
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(cur.constData(), buf, sizeof buf);
    if (n < 0) return false;
    if (static_cast<size_t>(n) == sizeof buf) {
      errno = ENAMETOOLONG;
      return false;
    }
    QByteArray to(buf, n);
    if (!to.startsWith('/')) {
      const qsizetype slash = cur.lastIndexOf('/');
      if (slash >= 0) to.prepend(cur.left(slash + 1));
    }
    cur = to;
  }
  errno = ELOOP;
  return false;
}

Reached::~Reached() {
  if (dir >= 0) ::close(dir);
}

Reached::Reached(Reached&& o) noexcept
    : dir(std::exchange(o.dir, -1)), name(std::move(o.name)), path(std::move(o.path)), exists(o.exists), st(o.st) {}

Reached& Reached::operator=(Reached&& o) noexcept {
  if (this != &o) {
    if (dir >= 0) ::close(dir);
    dir = std::exchange(o.dir, -1);
    name = std::move(o.name);
    path = std::move(o.path);
    exists = o.exists;
    st = o.st;
  }
  return *this;
}

int reopenFd(int fd, int flags) {
  // The descriptor's entry leads to its file itself, whatever became of
  // the name it was opened by.
  const std::string self = fdEntry(fd);
  return ::open(self.c_str(), (flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW)) | O_CLOEXEC);
}

bool mayWriteFd(int fd) {
  const std::string self = fdEntry(fd);
  return ::faccessat(AT_FDCWD, self.c_str(), W_OK, AT_EACCESS) == 0;
}

namespace {

// A folder opened to be read (and flushed); one that may only be passed
// through (a drop folder) is opened only as a place.
int openFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) {
      const int e = errno;
      ::close(fd);
      errno = e;
    }
  }
};

}  // namespace

int reachFile(const QByteArray& path, int flags, Reached& at, Links links, mode_t mode) {
  std::string cur = path.toStdString();
  bool followed = false;
  for (int hop = 0; hop < 40; ++hop) {
    const size_t slash = cur.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0              ? std::string("/")
                                                         : cur.substr(0, slash);
    const std::string name = slash == std::string::npos ? cur : cur.substr(slash + 1);
    if (at.dir >= 0) ::close(at.dir);
    at.dir = openFolder(folder);
    at.name = name;
    at.path = cur;
    at.exists = false;
    at.st = {};
    if (followed && at.dir >= 0) {
      // Where a link led: its folder as the system names it.
      if (char* real = ::realpath(folder.c_str(), nullptr)) {
        at.path = std::string(real) + (std::string(real) == "/" ? "" : "/") + name;
        std::free(real);
      }
    }
    if (at.dir < 0) return -1;
    if (name.empty() || name == "." || name == "..") {
      errno = EISDIR;
      return -1;
    }
    // The name is looked at once, as what stands there, link or not; the
    // file itself is then opened through that look, never by the name.
    const FdCloser place{::openat(at.dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)};
    if (place.fd < 0) {
      if (errno != ENOENT || (flags & O_CREAT) == 0) return -1;
      const int fd = ::openat(at.dir, name.c_str(), flags | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd >= 0) {
        ::fstat(fd, &at.st);
        return fd;
      }
      if (errno == EEXIST) continue;  // something came meanwhile: looked at as it is
      return -1;
    }
    if (::fstat(place.fd, &at.st) != 0) return -1;
    at.exists = true;
    if (S_ISLNK(at.st.st_mode)) {
      if (links == Links::None) {
        errno = ELOOP;
        return -1;
      }
      if (at.st.st_uid != ::geteuid() && at.st.st_uid != 0) {
        errno = kForeignLink;
        return -1;
      }
      // The text of the very link whose owner was seen.
      char buf[PATH_MAX];
      const ssize_t n = ::readlinkat(place.fd, "", buf, sizeof buf);
      if (n <= 0) return -1;
      if (static_cast<size_t>(n) == sizeof buf) {
        errno = ENAMETOOLONG;
        return -1;
      }
      std::string to(buf, static_cast<size_t>(n));
      if (to[0] != '/' && slash != std::string::npos) to = cur.substr(0, slash + 1) + to;
      cur = to;
      followed = true;
      continue;
    }
    if (!S_ISREG(at.st.st_mode)) {
      errno = S_ISDIR(at.st.st_mode) ? EISDIR : kNotPlainFile;
      return -1;
    }
    return reopenFd(place.fd, flags);
  }
  errno = ELOOP;
  return -1;
}

}  // namespace vok
