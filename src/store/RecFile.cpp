#include "store/RecFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vok {

RecFile::~RecFile() { close(); }

RecFile::RecFile(RecFile&& o) noexcept : fd_(o.fd_), writable_(o.writable_), path_(std::move(o.path_)) {
  o.fd_ = -1;
  o.dropCache();
}

RecFile& RecFile::operator=(RecFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    writable_ = o.writable_;
    path_ = std::move(o.path_);
    o.fd_ = -1;
    o.dropCache();
  }
  return *this;
}

bool RecFile::open(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  writable_ = fd_ >= 0;
  if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ >= 0) path_ = path;
  return fd_ >= 0;
}

bool RecFile::openRead(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  writable_ = false;
  if (fd_ >= 0) path_ = path;
  return fd_ >= 0;
}

bool RecFile::create(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  writable_ = fd_ >= 0;
  if (fd_ >= 0) path_ = path;
  return fd_ >= 0;
}

void RecFile::close() {
  dropCache();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writable_ = false;
}

int64_t RecFile::size() const {
  if (fd_ < 0) return -1;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool RecFile::readBlock(int64_t recNo, int recLen, Bytes& out) const {
  if (fd_ < 0 || recNo < 1) {
    errno = EBADF;
    return false;
  }
  const int64_t want = (recNo - 1) * recLen;
  if (cacheOff_ >= 0 && want >= cacheOff_ && want + recLen <= cacheOff_ + static_cast<int64_t>(cache_.size())) {
    out.assign(cache_, static_cast<size_t>(want - cacheOff_), static_cast<size_t>(recLen));
    return true;
  }
  // Read ahead a block of whole records from here; a short read (the end of
  // the file) keeps only what came.
  constexpr int64_t kAhead = 64 * 1024;
  const int64_t span = std::max<int64_t>(recLen, kAhead / recLen * recLen);
  cache_.resize(static_cast<size_t>(span));
  ssize_t got = 0;
  while (true) {
    got = ::pread(fd_, cache_.data(), static_cast<size_t>(span), static_cast<off_t>(want));
    if (got >= 0 || errno != EINTR) break;
  }
  if (got < 0) {
    dropCache();
    return false;
  }
  cache_.resize(static_cast<size_t>(got));
  cacheOff_ = want;
  if (got >= recLen) {
    out.assign(cache_, 0, static_cast<size_t>(recLen));
    return true;
  }
  dropCache();
  out.assign(static_cast<size_t>(recLen), ' ');
  off_t off = static_cast<off_t>(want);
  size_t done = 0;
  while (done < static_cast<size_t>(recLen)) {
    ssize_t r = ::pread(fd_, out.data() + done, static_cast<size_t>(recLen) - done,
                        off + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return true;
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
  dropCache();
  std::string block(static_cast<size_t>(recLen), '\0');
  std::memcpy(block.data(), text.data(), std::min(text.size(), block.size()));
  off_t off = static_cast<off_t>((recNo - 1) * recLen);
  size_t done = 0;
  while (done < block.size()) {
    ssize_t r = ::pwrite(fd_, block.data() + done, block.size() - done, off + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(r);
  }
  return true;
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

bool RecFile::flush() { return fd_ >= 0 && ::fsync(fd_) == 0; }

}  // namespace vok
