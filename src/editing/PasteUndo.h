#pragma once
// The paste-undo file "VOKCLip.bak": what a paste changed, so that it can be
// put back, and what it wrote, so that an undo puts back only the paste it
// was made for.
//
// Line 1 the first pasted record (a number with a blank on either side),
// then the data file it was made for (recLen, its canonical path,
// percent-encoded and quoted, and its layout, quoted: item count, then each
// width with its "L"/"R"); for a paste over the records, the data file's
// length before it and, when that ends in bytes that are no whole record,
// those bytes, quoted: what is past the last old record comes back so; then
// one line per pasted row: the old text of the record up to the end of its
// last item, quoted, a blank and the sum of the whole record the paste wrote
// there (16 hex digits), CR LF.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vok {

// NotOwn: something under the name that is no undo file of this user's as
// the program makes it (another user's file, a link, a pipe, a folder).
enum class UndoRead { Missing, NotOwn, Damaged, OtherFile, OtherLayout, Ok };

// What the open data file is: the undo file must name the same.
struct UndoTarget {
  std::string pathLine;    // the percent-encoded canonical path
  std::string layoutLine;  // item count, widths and marks
  int64_t recLen = 0;
  size_t width = 0;  // the bytes of a record up to the end of its last item
};

// The sum that names a record as a paste wrote it (CR LF included).
uint64_t pastedRowSum(std::string_view record);

class PasteUndo {
 public:
  // Reads the whole undo file; Ok only when it is whole and made for t.
  UndoRead parse(std::string all, const UndoTarget& t);
  int64_t first() const { return first_; }
  int64_t rows() const { return rows_; }
  // Whether the file says how the data file ended before the paste: its
  // length then, and the bytes past its last whole record.
  bool hasEnd() const { return hasEnd_; }
  int64_t oldSize() const { return oldSize_; }
  std::string_view tail() const { return tail_; }
  // Row k's old text (width bytes) and the sum of what the paste wrote.
  std::string_view row(int64_t k) const { return body_.substr(static_cast<size_t>(k) * entry_ + 1, width_); }
  uint64_t sum(int64_t k) const { return sums_[static_cast<size_t>(k)]; }

  // The undo file's lines, as a paste writes them.
  static std::string numLine(int64_t n);
  static std::string rowLine(std::string_view oldText, uint64_t sum);
  // The lines of how the data file ended: its length and its tail, the
  // bytes past the last whole record of recLen.
  static std::string endLines(int64_t size, std::string_view tail);

  // The length of an undo file of size bytes up to the end of its last
  // whole row, by its head (its first bytes, as many as hold the head); -1
  // when the head is not whole there. What a write cut short leaves of an
  // undo file, cut back to this, reads as the rows before it.
  static int64_t wholeLength(std::string_view head, int64_t size);

 private:
  std::string all_;
  std::string_view body_, tail_;
  std::vector<uint64_t> sums_;
  int64_t first_ = 0, rows_ = 0, oldSize_ = 0;
  bool hasEnd_ = false;
  size_t width_ = 0, entry_ = 0;
};

}  // namespace vok
