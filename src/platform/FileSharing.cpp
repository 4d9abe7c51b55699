#include "platform/FileSharing.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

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

void take(const struct stat& st, Sharing& s) {
  s.uid = st.st_uid;
  s.gid = st.st_gid;
  s.mode = st.st_mode & 07777;
}

}  // namespace

bool sharingOf(int fd, const struct stat& st, Sharing& s) {
  take(st, s);
  return readAcl([fd](char* to, size_t n) { return ::fgetxattr(fd, kAccessAcl, to, n); }, s.acl);
}

bool sharingOf(const char* path, Sharing& s) {
  struct stat st {};
  if (::stat(path, &st) != 0) return false;
  take(st, s);
  return readAcl([path](char* to, size_t n) { return ::getxattr(path, kAccessAcl, to, n); }, s.acl);
}

int takeGroup(int fd, const Sharing& s) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  if (now.st_gid == s.gid) return 0;
  // A member of the group may give it to a file of the member's.
  return ::fchown(fd, static_cast<uid_t>(-1), s.gid) == 0 ? 0 : kGroupNotKept;
}

int takeAccess(int fd, const Sharing& s) {
  // Only root gives a file away; a user keeps it, as every new file of the
  // user's is the user's. Not before now: the repair after a kill takes
  // only this user's work files.
  struct stat now {};
  if (::geteuid() == 0 && ::fstat(fd, &now) == 0 && now.st_uid != s.uid)
    (void)::fchown(fd, s.uid, static_cast<gid_t>(-1));
  if (!s.acl.empty()) {
    if (::fsetxattr(fd, kAccessAcl, s.acl.data(), s.acl.size(), 0) != 0) return kAclNotKept;
  } else if (::fremovexattr(fd, kAccessAcl) != 0 && !noAcl(errno)) {
    // One the folder's default ACL gave it would let in whom the old file
    // did not.
    return kAclNotKept;
  }
  // After the owner, whose change drops the set-id bits, and the ACL; the
  // mode gives the same permission bits as the ACL.
  return ::fchmod(fd, s.mode) == 0 ? 0 : errno;
}

QString sharingCause(int err) {
  if (err == kGroupNotKept)
    return QStringLiteral("元のﾌｧｲﾙのｸﾞﾙｰﾌﾟを新しいﾌｧｲﾙに付けられません。そのｸﾞﾙｰﾌﾟに入っていないためです。");
  if (err == kAclNotKept) return QStringLiteral("元のﾌｧｲﾙのｱｸｾｽ許可(ACL)を新しいﾌｧｲﾙに付けられません。");
  return QString();
}

}  // namespace vok
