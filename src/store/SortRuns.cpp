/*
 * Keeps sorted runs in nameless temporary files and reads them back in the order they were put.
 * RunFile gathers entries of number, key and record in a buffer and writes them out in blocks;
 * RunCursor loads blocks of whole entries and steps through them. A run must be flushed before a
 * cursor reads it, since its record count includes entries still buffered. The cursor keeps a
 * reference to the run, which must therefore outlive it.
 */
#include "store/SortRuns.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/FdWrite.h"

namespace vok {
namespace {

// Reads and writes of the work files go in pieces of at most this size.
constexpr size_t kRunIoBlock = size_t{4} << 20;
constexpr size_t kRunWriteBlock = size_t{1} << 20;

}  // namespace

bool readFully(int fd, char* data, size_t n, int64_t off) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd, data + done, n - done, static_cast<off_t>(off) + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    // A return of 0 means the file ended before n bytes, which counts as failure just as an error
    // does.
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

bool copyBytes(FileRewrite& rw, int fd, int64_t off, int64_t len) {
  std::string buf;
  // A length of zero succeeds without reading, as when the sorted range starts at record 1.
  while (len > 0) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(len, static_cast<int64_t>(kRunIoBlock)));
    buf.resize(n);
    if (!readFully(fd, buf.data(), n, off) || !rw.append(buf)) return false;
    off += static_cast<int64_t>(n);
    len -= static_cast<int64_t>(n);
  }
  return true;
}

std::string folderOfPath(const std::string& path) {
  size_t k = path.rfind('/');
  return k == std::string::npos ? std::string("./") : path.substr(0, k + 1);
}

RunFile::RunFile(const std::string& folder, size_t recLen, size_t keyBytes) : recLen_(recLen), keyBytes_(keyBytes) {
  std::string t = folder + ".WORK-" + std::to_string(::getpid()) + "-XXXXXX.SRT";
  std::vector<char> name(t.begin(), t.end());
  name.push_back('\0');
  // The 4 is the length of ".SRT", the suffix left intact after the six replaced X's.
  fd_ = ::mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd_ >= 0)
    ::unlink(name.data());
  else
    err_ = errno;
}

RunFile::~RunFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool RunFile::put(int64_t number, const char* rec, const void* key) {
  char n[8];
  std::memcpy(n, &number, 8);
  buf_.append(n, 8);
  if (keyBytes_) buf_.append(static_cast<const char*>(key), keyBytes_);
  buf_.append(rec, recLen_);
  ++records_;
  return buf_.size() < kRunWriteBlock || flush();
}

bool RunFile::flush(bool last) {
  if (fd_ < 0) return false;
  // A run's block is a block the sort writes on its way to the new file:
  // tests fail it as they fail those.
  if (int e = rewriteFault(RewriteStep::Write)) {
    err_ = e;
    return false;
  }
  if (!writeAll(fd_, buf_.data(), buf_.size())) {
    err_ = errno ? errno : EIO;
    return false;
  }
  buf_.clear();
  if (last) buf_.shrink_to_fit();
  return true;
}

RunCursor::RunCursor(const RunFile& f, size_t bufBytes) : f_(f) {
  // Rounds down to whole entries, so none straddles two blocks: 1000 bytes with 300-byte entries
  // gives 3. An entry larger than the buffer still gets a block of one.
  perBlock_ = std::max<size_t>(1, std::min(bufBytes, kRunIoBlock) / f.entrySize());
}

bool RunCursor::next() {
  const size_t e = f_.entrySize();
  if (pos_ >= inBuf_) {
    const int64_t left = f_.records() - taken_;
    if (left <= 0) return false;
    inBuf_ = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(perBlock_)));
    buf_.resize(inBuf_ * e);
    if (!readFully(f_.fd(), buf_.data(), buf_.size(), taken_ * static_cast<int64_t>(e))) {
      failed_ = true;
      return false;
    }
    taken_ += static_cast<int64_t>(inBuf_);
    pos_ = 0;
  }
  // The record and key pointers lead into buf_, so they hold only until a later call refills it.
  const char* at = buf_.data() + pos_ * e;
  ++pos_;
  std::memcpy(&number_, at, 8);
  rec_ = at + 8 + f_.keyBytes();
  return true;
}

}  // namespace vok
