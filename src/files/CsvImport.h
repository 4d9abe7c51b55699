#pragma once
// Comma-separated text made data: a new data file whose layout comes from
// the CSV itself, and the reading of a CSV into the open file's layout.
#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/Program.h"
#include "files/ImportCommon.h"

namespace vok {

// The one way a CSV line is cut into fields (Shift-JIS bytes, no line end).
// Fields are separated by commas; blanks around a field are dropped; a
// field that begins with a double quote runs to its closing quote, commas
// and blanks included, a doubled quote in it standing for one quote, and is
// taken without its quotes (text after the closing quote is kept). A line
// always has at least one field; "a," has two.
class CsvFields {
 public:
  size_t split(std::string_view line);
  size_t size() const { return n_; }
  // Field i, or an empty field when the line has fewer.
  std::string_view operator[](size_t i) const {
    return i < n_ ? std::string_view(f_[i]) : std::string_view();
  }

 private:
  Bytes& slot();
  std::vector<Bytes> f_;
  size_t n_ = 0;
};

// Field n (from 0) of a line; empty when the line has no such field.
Bytes getSVCdata(std::string_view line, int n);

// What the first pass over a CSV learns: the item names (the fields of
// line 1) and the longest field of each of their columns in lines 2 on.
struct CsvShape {
  std::vector<Bytes> names;
  std::vector<int> longest;
  // The bytes before CR LF a record of this shape needs: item 0 (6 bytes)
  // and each column's longest field + 2.
  int64_t recordText() const;
};
enum class CsvMeasure { Ok, Unreadable, TooWide };
// Reads the whole file; stops early once the shape cannot fit a record.
CsvMeasure measureCsv(const QString& path, CsvShape& out);

// The layout of a CSV of that shape: item 0 "行番号" (6), item i the name
// of column i, its longest field + 2 wide, left-justified.
ItemLayout csvLayout(const CsvShape& shape);

// The new data file of a CSV: the program folder, the CSV's file name up to
// its first ".", then ".Txt".
QString csvImportName(const QString& appDir, const QString& csvPath);

// Measures the CSV, refuses one that cannot be read or would not fit a
// record (nothing written), asks before an existing file of that name is
// replaced, and writes the data file and its layout file, replacing the old
// pair only when the new one is complete. Every line, line 1 included,
// becomes a record with item 0 blank.
ImportResult writeCsvDataFile(Program& p, const QString& csvPath, const QString& newPath);

// The start window's CSV import after the file was chosen: the new file
// written and opened as the document.
ImportResult csvImport(Program& p, const QString& csvPath);

// Reads the CSV into the open data file from record 1 on, in its own
// layout: field j into item j (0..itemCount), missing fields blank, extra
// fields dropped. A stop keeps the records read so far. False when nothing
// could be read (no file open, read-only, the CSV unreadable).
bool csvREAD(Program& p, const QString& csvPath);

}  // namespace vok
