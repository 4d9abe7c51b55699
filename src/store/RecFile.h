#pragma once
// A file of fixed-length records, read and written a block at a time.
#include <cstdint>
#include <string>

#include "platform/Codec.h"

namespace vok {

class RecFile {
 public:
  RecFile() = default;
  ~RecFile();
  RecFile(const RecFile&) = delete;
  RecFile& operator=(const RecFile&) = delete;
  RecFile(RecFile&& o) noexcept;
  RecFile& operator=(RecFile&& o) noexcept;

  // Opens for reading and writing, creating the file when it is missing.
  // Falls back to read-only when the file may not be written. Returns false
  // when the file cannot be opened at all (errno tells why).
  bool open(const std::string& path);
  // Opens read-only.
  bool openRead(const std::string& path);
  // Creates (truncates) a file for writing.
  bool create(const std::string& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  bool writable() const { return writable_; }
  const std::string& path() const { return path_; }

  // File length in bytes (-1 when not open).
  int64_t size() const;
  // Reads recLen bytes at record recNo (from 1); a short read at the end is
  // filled with blanks. Returns false on an error or a record number below 1.
  bool readBlock(int64_t recNo, int recLen, Bytes& out) const;
  // Writes exactly recLen bytes at record recNo: block byte i is text byte i,
  // 0x00 where text has none. Returns false with errno set on failure.
  bool writeBlock(int64_t recNo, int recLen, std::string_view text);
  // Appends raw bytes at the end (sequential writers).
  bool append(std::string_view bytes);
  bool flush();  // fsync
  int fd() const { return fd_; }

 private:
  void dropCache() const { cacheOff_ = -1; cache_.clear(); }

  int fd_ = -1;
  bool writable_ = false;
  std::string path_;
  // Read-ahead of the records after the last one read, so a pass over the
  // file costs one system call per block, not per record. Every write and
  // reopen through this object drops it.
  mutable std::string cache_;
  mutable int64_t cacheOff_ = -1;
};

}  // namespace vok
