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
#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <string>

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

// A name taken once, by descriptors: the folder that holds it, open, and
// the name in it, where this user's or root's links under the asked name
// lead. What stands there is looked at through its own descriptor, never
// by its name again, so that no one swapping names meanwhile changes
// which file is read, written or shared.
struct Reached {
  Reached() = default;
  ~Reached();
  Reached(Reached&& o) noexcept;
  Reached& operator=(Reached&& o) noexcept;
  Reached(const Reached&) = delete;
  Reached& operator=(const Reached&) = delete;

  int dir = -1;          // the folder (open to read it when it may be read)
  std::string name;      // the name in it
  std::string path;      // the same as a path, for the words and the records
  bool exists = false;   // something stands there; st is its status
  struct stat st {};
};
// How links under the name are taken.
enum class Links {
  Own,  // this user's and root's are followed; another user's refused
  None  // none is followed: a link there is refused as ELOOP
};
// Reaches path and opens the plain file that stands there with flags
// (O_RDONLY, O_RDWR; never through a link not followed, never a pipe or a
// device, which are not even opened): its descriptor, at filled. With
// O_CREAT, a missing file is made with mode (under the umask). -1 with
// errno set, at filled as far as it got: ENOENT with at.exists false for a
// missing file; EISDIR or kNotPlainFile for what is no plain file, at.st
// its status; kForeignLink, ELOOP; or why the open failed.
int reachFile(const QByteArray& path, int flags, Reached& at, Links links = Links::Own, mode_t mode = 0666);
// Opens the file under fd (any descriptor of it, O_PATH too) anew with
// flags, the same file whatever its name is now: -1 with errno set.
int reopenFd(int fd, int flags);
// Whether this user may write the file open as fd, asked of that file.
bool mayWriteFd(int fd);

}  // namespace vok
