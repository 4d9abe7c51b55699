/*
 * Keeps a file's read-only mark in its permission bits, with a table in memory of the bits each
 * marking took. setWriteProtected fills and empties that table, keyed by device and inode, so
 * another path to the same file finds the same entry.
 */
#include "platform/WriteProtect.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

namespace vok {
namespace {

std::function<int(const QString&, bool)>& faultHook() {
  static std::function<int(const QString&, bool)> h;
  return h;
}

// The write bits taken from each file (by device and inode), to give them
// back exactly.
std::map<std::pair<dev_t, ino_t>, mode_t>& takenBits() {
  static std::map<std::pair<dev_t, ino_t>, mode_t> m;
  return m;
}

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

}  // namespace

bool isWriteProtected(const QString& path) {
  const std::string p = path.toStdString();
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return false;
  return isWriteProtected(p.c_str(), st);
}

bool isWriteProtected(const char* name, const struct stat& st) {
  // Root passes the access check whatever the mode, so the owner's bit is tested by itself first.
  return (st.st_mode & S_IWUSR) == 0 || ::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0;
}

bool setWriteProtected(const QString& path, bool on) {
  if (faultHook()) {
    if (int err = faultHook()(path, on)) {
      errno = err;
      return false;
    }
  }
  const std::string p = path.toStdString();
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return false;
  const auto id = std::make_pair(st.st_dev, st.st_ino);
  const mode_t mode = st.st_mode & 07777;
  mode_t next = mode;
  if (on) {
    next = mode & ~kWriteBits;
  } else {
    auto it = takenBits().find(id);
    // A file of mode 0664 is marked as 0444 with 0220 noted, and unmarking gives 0664 again. With
    // nothing noted, 0444 becomes 0644.
    next = mode | (it != takenBits().end() && it->second != 0 ? it->second : S_IWUSR);
  }
  if (next != mode && ::chmod(p.c_str(), next) != 0) return false;
  if (on) {
    // Marking a file that has no write bits keeps the bits noted earlier.
    if (mode & kWriteBits) takenBits()[id] = mode & kWriteBits;
  } else {
    takenBits().erase(id);
  }
  return true;
}

void setWriteProtectFaultHook(std::function<int(const QString&, bool)> hook) { faultHook() = std::move(hook); }

}  // namespace vok
