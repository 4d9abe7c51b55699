#pragma once
// Who may use a file that the program writes anew in place of another: the
// new file is made for its writer alone (kOwnerOnly), so that no one opens
// it while the user's text goes in, not even someone the old file let in;
// it takes the old file's group as soon as it is made, and the old file's
// owner, access ACL and mode once it is written, just before it takes the
// name. So the file under the name lets in exactly whom it let in
// before, and stays its owner's. Where the owner, the group or the ACL
// cannot be kept, the writer gives up and the old file stays: a file is
// never given to another owner.
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <string>

struct stat;

namespace vok {

// The mode a work file is made with: its writer's alone.
inline constexpr mode_t kOwnerOnly = 0600;

// The errno of a group that the new file cannot take because this user is
// not of it, and of an owner it cannot keep: the old file is another
// user's, and only root gives a file away. No system error has these
// numbers.
inline constexpr int kGroupNotKept = 100021;
inline constexpr int kOwnerNotKept = 100023;
// The errno of a group or an ACL that the new file cannot take for the
// system error err (the group's file system refuses it, the disk fails):
// told as what failed, then err's cause.
int groupFailure(int err);
int aclFailure(int err);

// A file's owner, group, mode and access ACL (the system.posix_acl_access
// attribute as the system keeps it; empty when the file has none).
struct Sharing {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  std::string acl;
};

// The sharing that a new file of this user's is to keep of the file open
// as fd, whose status is st; asked before the new file is made. False with
// errno set: kOwnerNotKept when the file is another user's and this user
// is not root, aclFailure(...) when its ACL cannot be read.
bool sharingOf(int fd, const struct stat& st, Sharing& s);
// The same of the file at path, links followed. False with errno set.
bool sharingOf(const char* path, Sharing& s);

// The new file fd, just made, takes s's group: 0, kGroupNotKept (this user
// is not of the group) or groupFailure(...).
int takeGroup(int fd, const Sharing& s);
// The new file fd, written, takes s's owner (root's new file is given
// away; anyone else's is the owner's already, as sharingOf made sure),
// s's access ACL (or has none, as s) and s's mode: 0, kOwnerNotKept,
// aclFailure(...), or the errno of a failed change of mode.
int takeAccess(int fd, const Sharing& s);

// What the user is told of the errnos above; "" for any other errno.
QString sharingCause(int err);

// Where a writer's name leads: the name itself, or where the links under
// it lead while this user or root made each of them. Another user's link
// is followed no further, whatever the folder or the machine's setting
// (the kernel's protected-links rule, which keeps a neighbour in a shared
// folder from turning the user's save onto a file of the user's
// elsewhere): false with errno kForeignLink, as for a loop (ELOOP). A
// missing name is itself: the writer makes it.
bool nameToWrite(const QByteArray& path, QByteArray& out);

}  // namespace vok
