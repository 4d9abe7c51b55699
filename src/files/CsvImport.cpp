/*
 * Turns CSV lines into fixed-length Shift_JIS records, either as a new data file or over the
 * records of the open document. A new file takes two passes: measureCsv() finds the column names
 * and longest fields, csvLayout() makes item widths from them, and the second pass writes the
 * records through a FileRewrite that replaces the old pair only on commit. csvREAD() needs one
 * pass, because the document's own layout sets the widths. Both split lines with CsvFields and
 * fill a blanked record with placeField(), and all widths count bytes.
 */
#include "files/CsvImport.h"

#include <QDate>

#include <algorithm>
#include <cstring>

#include "files/LineReader.h"
#include "platform/Beep.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"

namespace vok {
namespace {

constexpr int kItem0Width = 6;
const char* const kProgressMessage = "CSVﾌｧｲﾙ変換、読み込み中";

// The progress of a pass over a CSV counts 128-byte blocks of the file.
int64_t blocks(int64_t bytes) { return bytes / 128; }

// Copies field into rec at item i of layout: its characters from the first
// while they fit the item's width (a double-byte character is never split),
// placed by the item's mark; rec holds blanks there beforehand.
void placeField(Bytes& rec, const ItemLayout& L, int i, std::string_view field) {
  const auto k = static_cast<size_t>(i);
  const int w = L.itemWidth[k];
  const size_t start = static_cast<size_t>(L.itemStart[k] - 1);
  // An item with no width, or one that would reach past the record's end, is passed over, so the
  // copy below stays inside rec.
  if (w <= 0 || start + static_cast<size_t>(w) > rec.size()) return;
  const int n = sjisFitLen(field, w);
  if (n == 0) return;
  // A field of 4 bytes in an item 10 wide starts 6 bytes in when the mark is "R" and at the item's
  // start otherwise.
  const size_t at = start + (L.itemLR[k] == QLatin1String("R") ? static_cast<size_t>(w - n) : 0);
  std::memcpy(rec.data() + at, field.data(), static_cast<size_t>(n));
}

// With a length of 256, bytes 254 and 255 hold the line end and the rest are blanks. placeField()
// counts on those blanks, as it pads nothing itself.
void blankRecord(Bytes& rec, int recLen) {
  rec.assign(static_cast<size_t>(recLen), ' ');
  rec[static_cast<size_t>(recLen - 2)] = '\r';
  rec[static_cast<size_t>(recLen - 1)] = '\n';
}

void tellTooWide(Program& p) {
  beep();
  p.msgOK(QStringLiteral("2560文字より長くvokカルクﾌｧｲﾙでありません."), QStringLiteral("ﾌｧｲﾙ長エラー"));
}

}  // namespace

Bytes& CsvFields::slot() {
  // The strings are kept from line to line and reused, and n_ tells how many belong to the current
  // line. This spares an allocation per field in large files.
  if (n_ == f_.size()) f_.emplace_back();
  Bytes& f = f_[n_++];
  f.clear();
  return f;
}

// Cuts one line into fields and returns their number. The line a, "b,c" , gives three: a, then b,c
// with its comma kept, then an empty one after the last comma. An empty line still gives one empty
// field.
size_t CsvFields::split(std::string_view line) {
  n_ = 0;
  const size_t len = line.size();
  size_t i = 0;
  for (;;) {
    Bytes& f = slot();
    while (i < len && line[i] == ' ') ++i;
    if (i < len && line[i] == '"') {
      ++i;
      while (i < len) {
        const char c = line[i];
        if (c == '"') {
          // A doubled quote inside quotes stands for one quote character. A quote that is not
          // closed takes in everything to the end of the line, commas included.
          if (i + 1 < len && line[i + 1] == '"') {
            f += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        f += c;
        ++i;
      }
    }
    // The rest up to the comma: the whole of an unquoted field, or what
    // follows a closing quote; blanks at its end are dropped.
    size_t j = line.find(',', i);
    if (j == std::string_view::npos) j = len;
    size_t e = j;
    while (e > i && line[e - 1] == ' ') --e;
    // Text after a closing quote joins the field: "ab"cd is read as abcd.
    if (e > i) f.append(line.data() + i, e - i);
    if (j == len) break;
    i = j + 1;
  }
  return n_;
}

Bytes getSVCdata(std::string_view line, int n) {
  CsvFields f;
  f.split(line);
  return n < 0 ? Bytes() : Bytes(f[static_cast<size_t>(n)]);
}

// Longest fields of 3 and 10 bytes give 6 + 5 + 12 = 23; csvLayout() adds the same 2 bytes to each
// column.
int64_t CsvShape::recordText() const {
  int64_t t = kItem0Width;
  for (int w : longest) t += w + 2;
  return t;
}

CsvMeasure measureCsv(const QString& path, CsvShape& out) {
  out = CsvShape();
  LineReader in(path);
  if (!in.isOpen()) return CsvMeasure::Unreadable;
  CsvFields f;
  std::string_view line;
  // The first line gives the names and fixes the number of columns. An empty file is treated as
  // one empty line and gives a single column without a name, while a read error is told apart by
  // failed().
  if (in.next(line)) f.split(line);
  else if (in.failed()) return CsvMeasure::Unreadable;
  else f.split(std::string_view());
  const size_t n = f.size();
  // Every column takes at least 2 bytes: refused before the file is read on.
  if (kItem0Width + 2 * static_cast<int64_t>(n) > kMaxRecordText) return CsvMeasure::TooWide;
  out.names.reserve(n);
  for (size_t i = 0; i < n; ++i) out.names.emplace_back(f[i]);
  out.longest.assign(n, 0);
  int64_t total = out.recordText();
  while (in.next(line)) {
    // Fields beyond the first line's count are not measured.
    const size_t m = std::min(n, f.split(line));
    for (size_t i = 0; i < m; ++i) {
      // A huge field is cut to one more than the limit, which fits an int and is still enough to
      // make the total too wide.
      const int l = static_cast<int>(std::min<size_t>(f[i].size(), kMaxRecordText + 1));
      if (l > out.longest[i]) {
        // Only the growth is added, so the sum is never taken anew: a column going from 3 to 8
        // adds 5. The test below can then stop the reading at the first line that makes the record
        // too wide.
        total += l - out.longest[i];
        out.longest[i] = l;
        if (total > kMaxRecordText) return CsvMeasure::TooWide;
      }
    }
  }
  // next() also ends on a read error, so the end of the loop alone does not mean the whole file
  // was measured.
  return in.failed() ? CsvMeasure::Unreadable : CsvMeasure::Ok;
}

ItemLayout csvLayout(const CsvShape& shape) {
  ItemLayout L;
  const size_t n = shape.names.size();
  L.itemCount = static_cast<int>(n);
  // Item 0 is a line-number item of its own, so CSV column 0 becomes item 1 and the rest follow
  // shifted by one.
  L.itemName[0] = QStringLiteral("行番号");
  L.itemWidth[0] = kItem0Width;
  L.itemLR[0] = QStringLiteral("L");
  for (size_t i = 0; i < n; ++i) {
    L.itemName[i + 1] = sjisToText(shape.names[i]);
    L.itemWidth[i + 1] = shape.longest[i] + 2;
    L.itemLR[i + 1] = QStringLiteral("L");
  }
  // Needs every width above to be set, as the starts add them up.
  L.computeStarts();
  return L;
}

QString csvImportName(const QString& appDir, const QString& csvPath) {
  QString dir = appDir;
  if (!dir.endsWith(u'/')) dir += u'/';
  return dir + baseName(csvPath) + QStringLiteral(".Txt");
}

ImportResult writeCsvDataFile(Program& p, const QString& csvPath, const QString& newPath) {
  if (!mayStartWholeFileOp(p)) return ImportResult::Refused;
  CsvShape shape;
  switch (measureCsv(csvPath, shape)) {
    case CsvMeasure::Ok:
      break;
    case CsvMeasure::Unreadable:
      tellInputUnreadable(p);
      return ImportResult::Refused;
    case CsvMeasure::TooWide:
      tellTooWide(p);
      return ImportResult::Refused;
  }
  // Asked only after the CSV has been measured, so the user is not asked about replacing a file
  // for an import that cannot be done.
  if (!askReplace(p, newPath)) return ImportResult::Cancelled;

  BusyScope busy(p);
  const ItemLayout L = csvLayout(shape);
  // The length is rounded up to a whole record class; class 2 gives 512 bytes.
  const int recLen = 256 * recClassFor(L.totalWidth());
  // The file is opened a second time to read from its start again, and it may have become
  // unreadable since it was measured.
  LineReader in(csvPath);
  if (!in.isOpen()) {
    tellInputUnreadable(p);
    return ImportResult::Refused;
  }
  // Written beside the old pair and put in its place only when complete.
  FileRewrite rw(newPath, kFileName(newPath));
  if (!rw.begin()) {
    tellOutputUncreatable(p, rw.error());
    return ImportResult::Failed;
  }
  showProgress(p, QString::fromUtf8(kProgressMessage));
  // A CSV under 128 bytes counts 0 blocks; the total is kept at 1 or more.
  StepProgress progress(p, std::max<int64_t>(1, blocks(in.size())));
  CsvFields f;
  Bytes rec;
  std::string_view line;
  bool stopped = false, writeFailed = false;
  while (in.next(line)) {
    f.split(line);
    blankRecord(rec, recLen);
    // Item 0 is not filled and stays blank. The pass begins at the first line, so the line that
    // gave the item names is written as a record too.
    for (int i = 1; i <= L.itemCount; ++i) placeField(rec, L, i, f[static_cast<size_t>(i - 1)]);
    if (!rw.append(rec)) {
      writeFailed = true;
      break;
    }
    if (!progress.step(blocks(in.consumed()))) {
      stopped = true;
      break;
    }
  }
  closeProgress(p);
  if (stopped) {
    // Drops the half-written copy; the old pair of files has not been touched up to here.
    rw.abandon();
    p.msgVar[0] = 0;
    return ImportResult::Stopped;
  }
  // Checked before the layout is set and committed: a read error ends the loop just as the end of
  // the file does, and a shortened file must not replace the old one.
  if (in.failed()) {
    rw.abandon();
    tellInputUnreadable(p);
    return ImportResult::Failed;
  }
  const QString memo = csvPath + QStringLiteral("より") + QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")) +
                       QStringLiteral("作成.");
  rw.setLayout(formatLayout(memo, L, L.itemCount));
  // The commit is not tried after a failed write. The error number is taken before abandon(), so
  // that the cleaning up cannot change what is reported.
  if (writeFailed || !rw.commit()) {
    const int err = rw.error();
    rw.abandon();
    reportRewriteFailure(p, err);
    return ImportResult::Failed;
  }
  restructure::dropOtherLayoutSpelling(newPath);
  tellUnsyncedRewrite(p, newPath);
  return ImportResult::Written;
}

ImportResult csvImport(Program& p, const QString& csvPath) {
  const QString newPath = csvImportName(p.appDir, csvPath);
  const ImportResult r = writeCsvDataFile(p, csvPath, newPath);
  // Only a completely written file is opened; every other result goes back unchanged and the
  // present document stays.
  if (r != ImportResult::Written) return r;
  return openImported(p, newPath);
}

// Writes the CSV over the open document from record 1 on, one whole record for each line. The
// changes go straight into the file, so records written before a stop or an error remain.
bool csvREAD(Program& p, const QString& csvPath) {
  RecordStore& s = p.store;
  if (!mayStartWholeFileOp(p) || !checkWritable(p)) return false;
  LineReader in(csvPath);
  if (!in.isOpen()) {
    tellInputUnreadable(p);
    return false;
  }
  BusyScope busy(p);
  const ItemLayout& L = s.layout;
  const int recLen = s.recLen;
  showProgress(p, QString::fromUtf8(kProgressMessage));
  StepProgress progress(p, std::max<int64_t>(1, blocks(in.size())));
  CsvFields f;
  Bytes rec;
  std::string_view line;
  int64_t recNo = 1;
  while (in.next(line)) {
    f.split(line);
    blankRecord(rec, recLen);
    // Starts at item 0, unlike the import into a new file: here the CSV's first column goes to
    // item 0 and column j to item j. Items wider than their field keep blanks, not the record's
    // old text.
    for (int j = 0; j <= L.itemCount; ++j) placeField(rec, L, j, f[static_cast<size_t>(j)]);
    // A refused write has told the user why; the records before it stay.
    if (!putREC(p, s.file1, recNo, rec)) break;
    ++recNo;
    if (!progress.step(blocks(in.consumed()))) {
      p.msgVar[0] = 0;
      break;
    }
  }
  closeProgress(p);
  if (in.failed()) tellInputUnreadable(p);
  return true;
}

}  // namespace vok
