#pragma once
// Who may use a file that the program writes anew in place of another: the
// new file is made for its writer alone (kOwnerOnly), so that no one opens
// it while the user's text goes in, not even someone the old file let in;
// it takes the old file's group as soon as it is made, and the old file's
// owner, access ACL and mode once it is written, just before it takes the
// name. So the file under the name lets in exactly whom it let in
// before. Where the group or the ACL cannot be kept, the writer gives up
// and the old file stays.
#include <sys/types.h>

#include <QString>
#include <string>

struct stat;

namespace vok {

// The mode a work file is made with: its writer's alone.
inline constexpr mode_t kOwnerOnly = 0600;

// The errno of a group that the new file cannot take (this user is not of
// it) and of an ACL it cannot take; no system error has these numbers.
inline constexpr int kGroupNotKept = 100021;
inline constexpr int kAclNotKept = 100022;

// A file's owner, group, mode and access ACL (the system.posix_acl_access
// attribute as the system keeps it; empty when the file has none).
struct Sharing {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  std::string acl;
};

// The sharing of the file open as fd, whose status is st. False with errno
// set when its ACL cannot be read.
bool sharingOf(int fd, const struct stat& st, Sharing& s);
// The sharing of the file at path, links followed. False with errno set.
bool sharingOf(const char* path, Sharing& s);

// The new file fd, just made, takes s's group: 0, or kGroupNotKept (this
// user is not of the group).
int takeGroup(int fd, const Sharing& s);
// The new file fd, written, takes s's owner (where this user may give a
// file away, as root may; else it stays this user's), s's access ACL (or
// has none, as s) and s's mode: 0, kAclNotKept, or the errno of a failed
// change of mode.
int takeAccess(int fd, const Sharing& s);

// What the user is told of kGroupNotKept and kAclNotKept; "" for any
// other errno.
QString sharingCause(int err);

}  // namespace vok
