#include "store/RecFile.h"
#include "platform/FdWrite.h"
#include "platform/FileSharing.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace vok {
namespace {

// The files whose exclusive lock an open RecFile of this process holds.
std::vector<std::pair<dev_t, ino_t>>& lockedFiles() {
  static std::vector<std::pair<dev_t, ino_t>> v;
  return v;
}
// Locked descriptors of new files handed over by a rewrite.
std::vector<int>& handedOver() {
  static std::vector<int> v;
  return v;
}

bool idOf(int fd, dev_t& dev, ino_t& ino) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  dev = st.st_dev;
  ino = st.st_ino;
  return true;
}

// Closes a descriptor. The last close of a large file that has lost its
// name (the old data file a rewrite replaced) frees all its blocks and
// cached pages, a tenth of a second for 256 MB; the program need not wait
// for that, so such a close runs on a thread of its own.
void closeFreeing(int fd) {
  constexpr off_t kLarge = off_t{16} << 20;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_nlink == 0 && st.st_size >= kLarge) {
    try {
      std::thread([fd] { ::close(fd); }).detach();
      return;
    } catch (const std::system_error&) {
      // No thread to be had: closed here.
    }
  }
  ::close(fd);
}

void forget(dev_t dev, ino_t ino) {
  auto& v = lockedFiles();
  auto it = std::find(v.begin(), v.end(), std::make_pair(dev, ino));
  if (it != v.end()) v.erase(it);
}

bool preadAll(int fd, char* buf, size_t n, off_t off, size_t& got) {
  got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd, buf + got, n - got, off + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return true;
}

bool pwriteAll(int fd, const char* buf, size_t n, off_t off) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fd, buf + done, n - done, off + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

RecFile::~RecFile() { close(); }

RecFile::RecFile(RecFile&& o) noexcept
    : fd_(o.fd_), writable_(o.writable_), locked_(o.locked_), lockedElsewhere_(o.lockedElsewhere_),
      path_(std::move(o.path_)) {
  o.fd_ = -1;
  o.locked_ = false;
  o.dropCache();
}

RecFile& RecFile::operator=(RecFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    writable_ = o.writable_;
    locked_ = o.locked_;
    lockedElsewhere_ = o.lockedElsewhere_;
    path_ = std::move(o.path_);
    o.fd_ = -1;
    o.locked_ = false;
    o.dropCache();
  }
  return *this;
}

bool RecFile::lockedHere(dev_t dev, ino_t ino) {
  const auto& v = lockedFiles();
  if (std::find(v.begin(), v.end(), std::make_pair(dev, ino)) != v.end()) return true;
  for (int fd : handedOver()) {
    dev_t d{};
    ino_t i{};
    if (idOf(fd, d, i) && d == dev && i == ino) return true;
  }
  return false;
}

void RecFile::handOver(int fd) {
  if (fd >= 0) handedOver().push_back(fd);
}

bool RecFile::open(const std::string& path, Lock lock) {
  close();
  if (lock == Lock::Exclusive) {
    // The new file of our own rewrite comes with its lock already held.
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    auto& h = handedOver();
    for (auto it = h.begin(); it != h.end(); ++it) {
      dev_t d{};
      ino_t i{};
      if (exists && idOf(*it, d, i) && d == st.st_dev && i == st.st_ino) {
        fd_ = *it;
        h.erase(it);
        break;
      }
    }
    for (int fd : h) ::close(fd);
    h.clear();
    if (fd_ >= 0) {
      writable_ = true;
      locked_ = true;
      lockedFiles().emplace_back(st.st_dev, st.st_ino);
      path_ = path;
      return true;
    }
  }
  // A new file gets the usual mode under the user's umask. The file is the
  // one the name led to when first looked at, through this user's links
  // only, as the writers take it.
  const QByteArray name = QByteArray::fromStdString(path);
  Reached at;
  fd_ = reachFile(name, O_RDWR | O_CREAT, at);
  writable_ = fd_ >= 0;
  if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) fd_ = reachFile(name, O_RDONLY, at);
  if (fd_ < 0) return false;
  path_ = path;
  if (lock == Lock::Exclusive && writable_) {
    int r = 0;
    while ((r = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    dev_t d{};
    ino_t i{};
    if (r == 0) {
      locked_ = idOf(fd_, d, i);
      if (locked_) lockedFiles().emplace_back(d, i);
    } else if (errno == EWOULDBLOCK) {
      // Another copy writes this file: this one only reads it.
      const int was = fd_;
      fd_ = reopenFd(was, O_RDONLY);
      ::close(was);
      writable_ = false;
      lockedElsewhere_ = fd_ >= 0;
      if (fd_ < 0) return false;
    }
    // Any other failure (a file system without locks): open unlocked.
  }
  return true;
}

bool RecFile::openRead(const std::string& path) {
  close();
  Reached at;
  fd_ = reachFile(QByteArray::fromStdString(path), O_RDONLY, at);
  writable_ = false;
  if (fd_ >= 0) path_ = path;
  return fd_ >= 0;
}

void RecFile::close() {
  dropCache();
  lastRead_ = 0;
  if (fd_ >= 0) {
    dev_t d{};
    ino_t i{};
    if (locked_ && idOf(fd_, d, i)) forget(d, i);
    closeFreeing(fd_);
  }
  fd_ = -1;
  writable_ = false;
  locked_ = false;
  lockedElsewhere_ = false;
}

int64_t RecFile::size() const {
  if (fd_ < 0) return -1;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool RecFile::fillCache(int64_t off, int64_t span) const {
  cache_.resize(static_cast<size_t>(span));
  ssize_t r = 0;
  // One read call as a rule; a short count means the end of the file.
  while (true) {
    r = ::pread(fd_, cache_.data(), static_cast<size_t>(span), static_cast<off_t>(off));
    if (r >= 0 || errno != EINTR) break;
  }
  if (r < 0) {
    dropCache();
    return false;
  }
  cache_.resize(static_cast<size_t>(r));
  cacheOff_ = off;
  return true;
}

bool RecFile::readBlock(int64_t recNo, int recLen, Bytes& out) const {
  std::string_view v;
  if (!viewBlock(recNo, recLen, v, out)) return false;
  if (v.data() != out.data()) out.assign(v);
  return true;
}

bool RecFile::viewBlock(int64_t recNo, int recLen, std::string_view& view, Bytes& spare) const {
  if (fd_ < 0 || recNo < 1) {
    errno = EBADF;
    return false;
  }
  const int64_t want = (recNo - 1) * recLen;
  auto cached = [&] {
    return cacheOff_ >= 0 && want >= cacheOff_ && want + recLen <= cacheOff_ + static_cast<int64_t>(cache_.size());
  };
  if (!cached()) {
    // Read a block of whole records: from here on when the reads go
    // forwards, ending with this record when they go backwards.
    constexpr int64_t kAhead = 64 * 1024;
    const int64_t span = std::max<int64_t>(recLen, kAhead / recLen * recLen);
    const bool backwards = lastRead_ > 0 && recNo < lastRead_;
    const int64_t off = backwards ? std::max<int64_t>(0, want + recLen - span) : want;
    if (!fillCache(off, span)) return false;
  }
  lastRead_ = recNo;
  if (cached()) {
    view = std::string_view(cache_).substr(static_cast<size_t>(want - cacheOff_), static_cast<size_t>(recLen));
    return true;
  }
  // The end of the file: a partial record is filled with blanks.
  dropCache();
  spare.assign(static_cast<size_t>(recLen), ' ');
  view = spare;
  size_t got = 0;
  return preadAll(fd_, spare.data(), static_cast<size_t>(recLen), static_cast<off_t>(want), got);
}

bool RecFile::writeBlock(int64_t recNo, int recLen, std::string_view text) {
  if (fd_ < 0 || recNo < 1) {
    errno = EBADF;
    return false;
  }
  if (!writable_) {
    errno = EACCES;
    return false;
  }
  std::string block(static_cast<size_t>(recLen), '\0');
  std::memcpy(block.data(), text.data(), std::min(text.size(), block.size()));
  const off_t off = static_cast<off_t>((recNo - 1) * recLen);
  // Bytes at the end that are no whole record move behind the new block
  // (copied there first, so that nothing is lost at any moment).
  const int64_t size = this->size();
  if (size > off && size < off + recLen) {
    dropCache();
    std::string tail(static_cast<size_t>(size - off), '\0');
    size_t got = 0;
    if (!preadAll(fd_, tail.data(), tail.size(), off, got)) return false;
    tail.resize(got);
    if (!pwriteAll(fd_, tail.data(), tail.size(), off + recLen)) return false;
  }
  if (!pwriteAll(fd_, block.data(), block.size(), off)) {
    dropCache();
    return false;
  }
  writtenThrough(off, block);
  return true;
}

bool RecFile::writeRecords(int64_t firstRec, int recLen, std::string_view bytes) {
  if (fd_ < 0 || firstRec < 1 || recLen <= 0 || bytes.size() % static_cast<size_t>(recLen) != 0) {
    errno = EBADF;
    return false;
  }
  if (!writable_) {
    errno = EACCES;
    return false;
  }
  const off_t off = static_cast<off_t>((firstRec - 1) * recLen);
  if (!pwriteAll(fd_, bytes.data(), bytes.size(), off)) {
    dropCache();
    return false;
  }
  writtenThrough(off, bytes);
  return true;
}

void RecFile::writtenThrough(int64_t off, std::string_view bytes) const {
  // The read-ahead stays valid: a block inside it is written into it too,
  // so that a pass that rewrites record after record reads each block once.
  if (cacheOff_ < 0) return;
  const int64_t end = cacheOff_ + static_cast<int64_t>(cache_.size());
  const int64_t len = static_cast<int64_t>(bytes.size());
  if (off >= cacheOff_ && off + len <= end)
    std::memcpy(cache_.data() + (off - cacheOff_), bytes.data(), bytes.size());
  else if (off < end && off + len > cacheOff_)
    dropCache();
}

bool RecFile::append(std::string_view bytes) {
  if (fd_ < 0) return false;
  dropCache();
  off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t r = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(r);
  }
  return true;
}

bool RecFile::flush() { return fd_ >= 0 && syncFd(fd_); }

bool RecFile::truncate(int64_t size) {
  if (fd_ < 0 || !writable_) {
    errno = fd_ < 0 ? EBADF : EACCES;
    return false;
  }
  dropCache();
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

}  // namespace vok
