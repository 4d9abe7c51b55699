#include "files/LineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/PlainFile.h"

namespace vok {
namespace {
constexpr size_t kBlock = 1 << 20;
}

LineReader::LineReader(const QString& path) {
  fd_ = ::open(path.toStdString().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  struct stat st {};
  // A folder opens for reading but is no text file.
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  size_ = st.st_size;
  // No more than the file needs (and one byte to see its end): a small file
  // costs no large buffer. A file grown since, or a long line, makes it grow.
  buf_.resize(static_cast<size_t>(std::clamp<int64_t>(size_ + 1, 4096, static_cast<int64_t>(kBlock))));
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineReader::rewind() {
  if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
  pos_ = end_ = 0;
  eof_ = failed_ = false;
  consumed_ = 0;
  return true;
}

bool LineReader::fill() {
  // Keep the unfinished line at the front; a line longer than the buffer
  // makes it grow.
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == buf_.size()) {
    // A line longer than a whole-file read takes is no line of a text (a
    // sparse file or a device of zeros): it is not held on for.
    if (end_ > static_cast<size_t>(kMostWholeFile)) {
      failed_ = true;
      errno = kFileTooLarge;
      return false;
    }
    buf_.resize(std::min(buf_.size() * 2, static_cast<size_t>(kMostWholeFile) + 1));
  }
  for (;;) {
    ssize_t r = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      failed_ = true;
      return false;
    }
    if (r == 0) eof_ = true;
    end_ += static_cast<size_t>(r);
    return true;
  }
}

bool LineReader::next(std::string_view& line) {
  if (fd_ < 0 || failed_) return false;
  size_t scan = pos_;
  for (;;) {
    const char* b = buf_.data();
    size_t j = scan;
    while (j < end_ && b[j] != '\n' && b[j] != '\r') ++j;
    if (j < end_ && !(b[j] == '\r' && j + 1 == end_ && !eof_)) {
      size_t after = j + 1;
      if (b[j] == '\r' && after < end_ && b[after] == '\n') ++after;
      line = std::string_view(b + pos_, j - pos_);
      consumed_ += static_cast<int64_t>(after - pos_);
      pos_ = after;
      return true;
    }
    if (eof_) {
      if (pos_ == end_) return false;
      line = std::string_view(b + pos_, end_ - pos_);
      consumed_ += static_cast<int64_t>(end_ - pos_);
      pos_ = end_;
      return true;
    }
    const size_t seen = j - pos_;
    if (!fill()) return false;
    scan = pos_ + seen;
  }
}

}  // namespace vok
