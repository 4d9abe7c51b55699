/*
 * Splits a results file, or bytes the caller holds, into lines handed out as views. next() looks
 * for an LF in data_ and, finding none, has fill() move the unfinished line to the front of buf_
 * and read another piece behind it. A read of zero bytes sets eof_, after which what remains goes
 * out as the last line.
 */
#include "stats/ResultsLines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/PlainFile.h"
#include "stats/ResultsFile.h"

namespace vok {
namespace {
constexpr size_t kPiece = 1 << 20;
}

ResultsLines::ResultsLines(const QString& path) {
  fd_ = openResultsToRead(path);
  if (fd_ < 0) err_ = errno;
}

// With eof_ set from the start, next() never calls fill().
ResultsLines::ResultsLines(std::string_view bytes) : data_(bytes), eof_(true) {}

ResultsLines::~ResultsLines() {
  if (fd_ >= 0) ::close(fd_);
}

bool ResultsLines::fill() {
  // The unfinished line goes to the front; a line longer than a whole-file
  // read takes is not held on for.
  const size_t kept = data_.size() - pos_;
  if (kept > static_cast<size_t>(kMostWholeFile)) {
    err_ = kFileTooLarge;
    return false;
  }
  if (pos_ > 0) std::memmove(buf_.data(), buf_.data() + pos_, kept);
  pos_ = 0;
  buf_.resize(kept + kPiece);
  for (;;) {
    const ssize_t n = ::read(fd_, buf_.data() + kept, kPiece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err_ = errno;
      return false;
    }
    buf_.resize(kept + static_cast<size_t>(n));
    eof_ = n == 0;
    // resize() may have moved the buffer, so the view is taken anew.
    data_ = buf_;
    return true;
  }
}

bool ResultsLines::next(std::string_view& line) {
  if (done_ || err_ != 0 || (fd_ < 0 && !eof_)) return false;
  size_t scan = pos_;
  for (;;) {
    const size_t lf = data_.find('\n', scan);
    if (lf != std::string_view::npos || eof_) {
      const size_t end = lf != std::string_view::npos ? lf : data_.size();
      line = data_.substr(pos_, end - pos_);
      if (line.ends_with('\r')) line.remove_suffix(1);
      pos_ = end + (lf != std::string_view::npos ? 1 : 0);
      done_ = lf == std::string_view::npos;
      return true;
    }
    const size_t seen = data_.size() - pos_;
    if (!fill()) return false;
    // The unfinished line, already searched, now lies at the front, so the search resumes behind
    // it.
    scan = seen;
  }
}

}  // namespace vok
