#pragma once
// Lines of an outside text file, read a block at a time: the imports take a
// file of any size in one pass without holding it whole. A line longer than
// a whole-file read takes (kMostWholeFile) is a read error.
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace vok {

class LineReader {
 public:
  explicit LineReader(const QString& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // The next line without its end (CR LF, LF or a lone CR). The view stays
  // valid until the next call. False at the end of the file and on a read
  // error (failed() then tells).
  bool next(std::string_view& line);
  bool failed() const { return failed_; }
  // Bytes of the lines handed out so far, their ends included.
  int64_t consumed() const { return consumed_; }
  // The file's length when it was opened.
  int64_t size() const { return size_; }
  // Back to the first line.
  bool rewind();

 private:
  bool fill();

  int fd_ = -1;
  std::string buf_;
  size_t pos_ = 0, end_ = 0;
  bool eof_ = false, failed_ = false;
  int64_t consumed_ = 0, size_ = 0;
};

}  // namespace vok
