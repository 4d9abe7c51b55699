#pragma once
// A file of fixed-length records, read and written a block at a time.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Codec.h"

namespace vok {

class RecFile {
 public:
  // Lock::Exclusive: the open data file of a document. Only one copy of the
  // program may write a data file; a second one gets it read-only and
  // lockedElsewhere() tells why. The lock is advisory (flock): it keeps
  // copies of this program apart, not other programs.
  enum class Lock { None, Exclusive };

  RecFile() = default;
  ~RecFile();
  RecFile(const RecFile&) = delete;
  RecFile& operator=(const RecFile&) = delete;
  RecFile(RecFile&& o) noexcept;
  RecFile& operator=(RecFile&& o) noexcept;

  // Opens for reading and writing, creating the file when it is missing.
  // Falls back to read-only when the file may not be written, or when
  // another process holds the lock asked for. Returns false when the file
  // cannot be opened at all (errno tells why): a link another user made,
  // or what is no plain file, is not opened (platform/FileSharing.h,
  // reachFile).
  bool open(const std::string& path, Lock lock = Lock::None);
  // Opens read-only, as open() takes the name.
  bool openRead(const std::string& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  bool writable() const { return writable_; }
  // True when the exclusive lock was asked for and another process held it.
  bool lockedElsewhere() const { return lockedElsewhere_; }
  const std::string& path() const { return path_; }

  // File length in bytes (-1 when not open).
  int64_t size() const;
  // Reads recLen bytes at record recNo (from 1); a short read at the end is
  // filled with blanks. Returns false on an error or a record number below 1.
  bool readBlock(int64_t recNo, int recLen, Bytes& out) const;
  // The same without a copy where it can: view is the record in the
  // read-ahead (good until the next call on this object), or spare filled
  // as readBlock fills out.
  bool viewBlock(int64_t recNo, int recLen, std::string_view& view, Bytes& spare) const;
  // Writes exactly recLen bytes at record recNo: block byte i is text byte i,
  // 0x00 where text has none. Returns false with errno set on failure. A
  // partial record at the end of the file that the block would cover moves
  // behind the block: bytes that are no whole record are never overwritten.
  bool writeBlock(int64_t recNo, int recLen, std::string_view text);
  // Writes whole records (bytes.size() a multiple of recLen) from record
  // firstRec on in one call; the caller keeps them off a partial record at
  // the end. Returns false with errno set on failure.
  bool writeRecords(int64_t firstRec, int recLen, std::string_view bytes);
  // Appends raw bytes at the end (sequential writers).
  bool append(std::string_view bytes);
  // Cuts the file to size bytes (what a failed pass appended). False with
  // errno set.
  bool truncate(int64_t size);
  bool flush();  // fsync
  int fd() const { return fd_; }

  // ---- The lock across a whole-file rewrite ----
  // True when this process holds the exclusive lock of the file (device,
  // inode), through an open RecFile or a handed-over descriptor.
  static bool lockedHere(dev_t dev, ino_t ino);
  // A rewrite that replaced a locked file passes the new file's descriptor,
  // already locked, so that the lock never lapses: the next exclusive open
  // of that file takes it over instead of locking anew. Descriptors nobody
  // takes are closed at the next exclusive open of another file.
  static void handOver(int fd);

 private:
  void dropCache() const { cacheOff_ = -1; cache_.clear(); }
  bool fillCache(int64_t off, int64_t span) const;
  // Bytes written at off also go into the read-ahead that holds them.
  void writtenThrough(int64_t off, std::string_view bytes) const;

  int fd_ = -1;
  bool writable_ = false;
  bool locked_ = false;
  bool lockedElsewhere_ = false;
  std::string path_;
  // Read-ahead of the records around the last one read, so that a pass over
  // the file costs one system call per block, not per record, in either
  // direction. A block written through this object is written into it;
  // an append or a reopen drops it.
  mutable std::string cache_;
  mutable int64_t cacheOff_ = -1;
  mutable int64_t lastRead_ = 0;  // the record read last (0 none)
};

}  // namespace vok
