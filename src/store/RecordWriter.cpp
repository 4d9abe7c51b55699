#include "store/RecordWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Beep.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"

namespace vok {
namespace {

constexpr size_t kBlock = 64 * 1024;

}  // namespace

RecordWriter::RecordWriter(Program& p, RecFile& f) : p_(p), f_(f), recLen_(recordLength(p, f)) {
  blockCap_ = std::max<size_t>(static_cast<size_t>(recLen_), kBlock / static_cast<size_t>(recLen_) * static_cast<size_t>(recLen_));
}

bool RecordWriter::put(int64_t recNo, std::string_view text) {
  if (failed_) {
    ++lost_;
    return false;
  }
  // A record of a previewed width change has a shape the file has not.
  if ((p_.store.widthChangePending && &f_ == &p_.store.file1) || recNo < 1) {
    beep();
    failed_ = true;
    lost_ += 1 + static_cast<int64_t>(run_.size() / static_cast<size_t>(recLen_));
    run_.clear();
    runFirst_ = 0;
    return false;
  }
  const size_t len = static_cast<size_t>(recLen_);
  const int64_t count = static_cast<int64_t>(run_.size() / len);
  size_t at = 0;
  if (runFirst_ > 0 && recNo >= runFirst_ && recNo < runFirst_ + count) {
    at = static_cast<size_t>(recNo - runFirst_) * len;
  } else if (runFirst_ > 0 && recNo == runFirst_ + count && run_.size() + len <= blockCap_) {
    at = run_.size();
    run_.resize(at + len);
  } else {
    if (!flush()) {
      ++lost_;
      return false;
    }
    runFirst_ = recNo;
    run_.resize(len);
  }
  const size_t n = std::min(text.size(), len);
  std::memcpy(run_.data() + at, text.data(), n);
  std::memset(run_.data() + at + n, 0, len - n);
  return true;
}

bool RecordWriter::flush() {
  if (failed_) return false;
  if (runFirst_ == 0) return true;
  const bool ok = writeRun();
  run_.clear();
  runFirst_ = 0;
  return ok;
}

bool RecordWriter::writeRun() {
  if (int e = rewriteFault(RewriteStep::InPlace)) return fail(e, false);
  // The write bit and the size, once per block: the event loop may have
  // let the user protect the file, or another program cut it short.
  struct stat st {};
  if (f_.fd() < 0 || ::fstat(f_.fd(), &st) != 0) return fail(errno ? errno : EBADF, false);
  if ((st.st_mode & S_IWUSR) == 0 || !f_.writable()) return fail(EACCES, true);
  const int64_t whole = st.st_size / recLen_;
  // A file cut short under the pass: its records past the end are not
  // written again after a gap.
  if (runFirst_ > whole + 1) return fail(EIO, false);
  const int64_t end = runFirst_ + static_cast<int64_t>(run_.size()) / recLen_ - 1;
  if (st.st_size % recLen_ != 0 && end > whole) {
    // Bytes that are no whole record move behind the records, as putREC
    // keeps them.
    for (int64_t r = runFirst_; r <= end; ++r) {
      const size_t at = static_cast<size_t>(r - runFirst_) * static_cast<size_t>(recLen_);
      if (!f_.writeBlock(r, recLen_, std::string_view(run_).substr(at, static_cast<size_t>(recLen_)))) {
        const int e = errno;
        return fail(e, e == EACCES || e == EROFS || e == EPERM);
      }
    }
    return true;
  }
  if (!f_.writeRecords(runFirst_, recLen_, run_)) {
    const int e = errno;
    return fail(e, e == EACCES || e == EROFS || e == EPERM);
  }
  return true;
}

bool RecordWriter::fail(int, bool readOnly) {
  failed_ = true;
  lost_ += static_cast<int64_t>(run_.size() / static_cast<size_t>(recLen_));
  run_.clear();
  runFirst_ = 0;
  tellWriteFailure(p_, readOnly);
  return false;
}

}  // namespace vok
