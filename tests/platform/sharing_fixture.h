#pragma once
// Who may use a file, as the tests give it and compare it: owner, group,
// mode and access ACL, the ACL written as the system keeps it (no tool
// needed); and another user of the machine, run in a child process.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QString>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "TestSupport.h"

namespace vok::test {

// A user of the machine who is no member of any group of the test's files.
inline constexpr uid_t kNobody = 65534;

// The owner of a colleague's file: a user who is neither nobody nor root.
inline constexpr uid_t kColleague = 1000;

// A group that the test's files are given: Debian's "users".
inline gid_t usersGroup() {
  const group* g = ::getgrnam("users");
  return g ? g->gr_gid : 100;
}

struct FileAccess {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  std::string acl;  // "" for none
  bool operator==(const FileAccess&) const = default;
};

inline void PrintTo(const FileAccess& a, std::ostream* os) {
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(a.mode));
  *os << "uid " << a.uid << " gid " << a.gid << " mode " << mode << " acl of " << a.acl.size() << " bytes";
}

inline FileAccess accessOf(const QString& path) {
  FileAccess a;
  const QByteArray name = path.toLocal8Bit();
  struct stat st {};
  if (::stat(name.constData(), &st) != 0) return a;
  a.uid = st.st_uid;
  a.gid = st.st_gid;
  a.mode = st.st_mode & 07777;
  char buf[512];
  const ssize_t n = ::getxattr(name.constData(), "system.posix_acl_access", buf, sizeof buf);
  if (n > 0) a.acl.assign(buf, static_cast<size_t>(n));
  return a;
}

// An access ACL that lets user read besides the file's owner (rw), its
// group (r) and no one else: the bytes of the attribute (version 2, then
// entries of tag, permission and id, sorted by tag).
inline std::string aclLettingRead(uid_t user) {
  std::string a;
  const auto u16 = [&a](uint16_t v) { a.append(reinterpret_cast<const char*>(&v), sizeof v); };
  const auto u32 = [&a](uint32_t v) { a.append(reinterpret_cast<const char*>(&v), sizeof v); };
  const auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
    u16(tag);
    u16(perm);
    u32(id);
  };
  u32(2);
  entry(0x01, 6, ~0u);   // the owner
  entry(0x02, 4, user);  // the user let in
  entry(0x04, 4, ~0u);   // the group
  entry(0x10, 4, ~0u);   // the mask
  entry(0x20, 0, ~0u);   // everyone else
  return a;
}

// False when the file system keeps no ACLs.
inline bool setAcl(const QString& path, const std::string& acl) {
  const int r = ::setxattr(path.toLocal8Bit().constData(), "system.posix_acl_access", acl.data(), acl.size(), 0);
  if (r != 0 && errno != ENOTSUP) ADD_FAILURE() << "cannot set the ACL of " << path.toStdString() << ": " << errno;
  return r == 0;
}

// The ACL a folder gives each file made in it; false when the file system
// keeps no ACLs.
inline bool setDefaultAcl(const QString& folder, const std::string& acl) {
  const int r = ::setxattr(folder.toLocal8Bit().constData(), "system.posix_acl_default", acl.data(), acl.size(), 0);
  if (r != 0 && errno != ENOTSUP) ADD_FAILURE() << "cannot set the default ACL of " << folder.toStdString() << ": " << errno;
  return r == 0;
}

inline void giveAccess(const QString& path, gid_t gid, mode_t mode) {
  const QByteArray name = path.toLocal8Bit();
  ASSERT_EQ(::chown(name.constData(), static_cast<uid_t>(-1), gid), 0);
  ASSERT_EQ(::chmod(name.constData(), mode), 0);
}

// act run as kNobody in a child process, a member of group besides
// nobody's own group when one is given: its answer, or false when the
// child could not become that user or ended otherwise. Root only.
inline bool asNobody(const std::function<bool()>& act, std::optional<gid_t> group = std::nullopt) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const gid_t groups[1] = {group.value_or(kNobody)};
    if (::setgroups(group ? 1 : 0, groups) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    const bool ok = act();
    std::fflush(nullptr);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  return waitForChild(child, status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vok::test
