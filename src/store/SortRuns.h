#pragma once
// The work files of the sorts that do not fit their memory budget: sorted
// runs of whole records, each with a number the sort gives it, written to
// unnamed files beside the data file and read back in blocks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/Rewrite.h"

namespace vok {

// Reads n bytes at off; false on an error or before n bytes.
bool readFully(int fd, char* data, size_t n, int64_t off);

// Appends bytes off..off+len of fd to the rewrite.
bool copyBytes(FileRewrite& rw, int fd, int64_t off, int64_t len);

// The folder of a path, with its slash ("./" for a bare name).
std::string folderOfPath(const std::string& path);

// One run: for each record its number (8 bytes), keyBytes bytes the sort
// keeps with it (its decoded key, so that the merge need not decode it
// again) and its bytes. The file has no name: it is removed as soon as it
// is made, so nothing stays behind whatever happens to the process.
class RunFile {
 public:
  RunFile(const std::string& folder, size_t recLen, size_t keyBytes = 0);
  ~RunFile();
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;

  bool ok() const { return fd_ >= 0 && err_ == 0; }
  int error() const { return err_ ? err_ : EIO; }
  int fd() const { return fd_; }
  int64_t records() const { return records_; }
  size_t keyBytes() const { return keyBytes_; }
  size_t entrySize() const { return 8 + keyBytes_ + recLen_; }

  // Appends one record with its keyBytes bytes of key (buffered); false on
  // a write error.
  bool put(int64_t number, const char* rec, const void* key = nullptr);
  // Writes what is buffered. last gives the buffer's memory back: many
  // runs wait for their merge at once.
  bool flush(bool last = false);

 private:
  int fd_ = -1;
  int err_ = 0;
  size_t recLen_, keyBytes_;
  int64_t records_ = 0;
  std::string buf_;
};

// Reads a run back from its start in blocks of about bufBytes.
class RunCursor {
 public:
  RunCursor(const RunFile& f, size_t bufBytes);
  // The next record; false at the end (or on a read error, then failed()).
  bool next();
  const char* record() const { return rec_; }
  // The key bytes kept with the record.
  const char* key() const { return rec_ - f_.keyBytes(); }
  int64_t number() const { return number_; }
  bool failed() const { return failed_; }

 private:
  const RunFile& f_;
  size_t perBlock_ = 1, inBuf_ = 0, pos_ = 0;
  int64_t taken_ = 0;
  std::string buf_;
  int64_t number_ = 0;
  const char* rec_ = nullptr;
  bool failed_ = false;
};

}  // namespace vok
