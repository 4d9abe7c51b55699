#include "platform/FileSharing.h"

#include <grp.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/FileCause.h"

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
  if (readAcl([fd](char* to, size_t n) { return ::fgetxattr(fd, kAccessAcl, to, n); }, s.acl)) return true;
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

}  // namespace vok
