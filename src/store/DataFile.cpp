#include "store/DataFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/Beep.h"
#include "store/Cursor.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

int currentRecLen(Program& p) {
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  return s.recLen;
}

// The block size of a read or write on f: the data file keeps its own shape
// while a width change is only previewed.
int blockLen(Program& p, const RecFile& f) {
  const int len = currentRecLen(p);
  return &f == &p.store.file1 ? p.store.fileRecLen() : len;
}

// A record of the file in the shape of a previewed width change: each item
// keeps its bytes, a wider item padded with blanks on its justified side's
// other end, a narrower one cut to its justified end; then blanks up to the
// new text length and CR LF.
Bytes previewShape(const RecordStore& s, const Bytes& rec) {
  const ItemLayout& L = s.layout;
  const size_t text = static_cast<size_t>(s.recLen - 2);
  Bytes out;
  out.reserve(text + 2);
  size_t start = 0;
  for (int i = 0; i <= L.itemCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    const size_t w0 = k < s.previewFileWidths.size() ? static_cast<size_t>(std::max(0, s.previewFileWidths[k])) : 0;
    const size_t w = static_cast<size_t>(std::max(0, L.itemWidth[k]));
    Bytes cell = start < rec.size() ? rec.substr(start, w0) : Bytes();
    cell.resize(w0, ' ');
    start += w0;
    const bool right = L.itemLR[k] == QLatin1String("R");
    if (w >= w0)
      cell.insert(right ? 0 : cell.size(), w - w0, ' ');
    else
      cell = right ? cell.substr(w0 - w) : cell.substr(0, w);
    out += cell;
  }
  out.resize(text, ' ');
  return out + "\r\n";
}

// The read-only attribute is the owner's write permission bit; root may
// write such a file anyway, so the bit itself is what counts.
bool writeProtected(const RecFile& f) {
  struct stat st {};
  if (f.fd() < 0 || ::fstat(f.fd(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0 || !f.writable();
}

bool allOf(const Bytes& row, size_t n, char c) {
  n = std::min(n, row.size());
  for (size_t i = 0; i < n; ++i)
    if (row[i] != c) return false;
  return true;
}

}  // namespace

bool getREC(Program& p, const RecFile& f, int64_t recNo, Bytes& out) {
  return f.readBlock(recNo, blockLen(p, f), out);
}

Bytes getREC(Program& p, int64_t recNo) {
  Bytes out;
  getREC(p, recNo, out);
  return out;
}

void getREC(Program& p, int64_t recNo, Bytes& out) {
  if (!getREC(p, p.store.file1, recNo, out)) out.assign(static_cast<size_t>(p.store.fileRecLen()), ' ');
  if (p.store.previewReshapes()) out = previewShape(p.store, out);
}

bool putREC(Program& p, RecFile& f, int64_t recNo, std::string_view text) {
  // A record of a previewed width change has a shape the file has not.
  if (p.store.widthChangePending && &f == &p.store.file1) {
    beep();
    return false;
  }
  if (writeREC(p, f, recNo, text)) return true;
  tellWriteFailure(p, errno == EACCES || errno == EROFS || errno == EPERM);
  return false;
}

bool writeREC(Program& p, RecFile& f, int64_t recNo, std::string_view text) {
  if (writeProtected(f)) {
    errno = EACCES;
    return false;
  }
  return f.writeBlock(recNo, blockLen(p, f), text);
}

int recordLength(Program& p, const RecFile& f) { return blockLen(p, f); }

void tellWriteFailure(Program& p, bool readOnly) {
  if (readOnly) {
    if (!p.readOnlyShown) {
      p.msgOK(QStringLiteral("注意！！このﾌｧｲﾙは書き込み禁止ﾌｧｲﾙに設定されています。解除は｢ﾌｧｲﾙ(F)｣-｢書き込み禁止設定/解除｣を選ぶか、ReadOnly表示ラベルをｸﾘｯｸしてください。"),
              QStringLiteral("書き込み禁止の注意"));
      p.setReadOnlyLabel(true);
    }
  } else {
    p.msgOK(QStringLiteral("書き込み時にエラーが出ました。"), QStringLiteral("書き込みエラー"));
  }
}

bool putREC(Program& p, int64_t recNo, std::string_view text) { return putREC(p, p.store.file1, recNo, text); }

void loadWIN(Program& p, int64_t n) {
  RecordStore& s = p.store;
  // The window never holds more rows than the record window has.
  s.winSize = std::clamp(s.winSize, 1, 300);
  if (n < 1) n = 1;
  s.winTop = n - s.winSize / 2 + 1;
  if (s.winTop < 1) s.winTop = 1;
  int64_t count = s.recordCount();
  for (int k = 1; k <= s.winSize; ++k) {
    int64_t r = s.winTop + k - 1;
    if (r > count)
      // The row the cursor stands on is the new record being typed: blanks.
      s.recBuf(k) = (r == n || r == s.curREC) ? s.blankREC : s.noRecLine;
    else
      s.recBuf(k) = getREC(p, r);
  }
}

void scrollWINup(Program& p) {
  RecordStore& s = p.store;
  if (s.curREC == 1 || s.winTop == 1) return;
  s.winSize = std::clamp(s.winSize, 1, 300);
  s.winTop -= 1;
  for (int k = s.winSize - 1; k >= 1; --k) s.recBuf(k + 1) = s.recBuf(k);
  s.recBuf(1) = getREC(p, s.winTop);
}

void saveREC(Program& p) {
  RecordStore& s = p.store;
  int64_t k = s.curREC - s.winTop + 1;
  if (k < 1 || k > 300 || s.curREC < 1 || !s.file1.isOpen()) return;
  // A row of a previewed width change has the new shape; the file still has
  // the old one.
  if (s.widthChangePending) return;
  Bytes& row = s.curRow();
  int recLen = currentRecLen(p);
  size_t textLen = static_cast<size_t>(recLen - 2);
  int64_t count = s.recordCount();
  if (s.curREC > count && (allOf(row, textLen, '/') || allOf(row, textLen, ' '))) return;
  Bytes text = row.substr(0, textLen);
  if (text.size() < textLen) text.append(textLen - text.size(), ' ');
  text += "\r\n";
  if (!putREC(p, s.curREC, text)) return;
  if (s.curREC >= s.recordCount()) p.setTitle();
}

QString getItemW(Program& p, int64_t n, int i) {
  p.store.recBuf(0) = getREC(p, n);
  return getItem1(p, i);
}

bool openDataFileSteps(Program& p) {
  RecordStore& s = p.store;
  s.file1.close();
  s.widthChangePending = false;
  s.previewFileClass = 0;
  s.previewFileWidths.clear();
  if (!s.file1.open(s.dataPath.toStdString(), RecFile::Lock::Exclusive)) return false;
  currentRecLen(p);
  if (s.file1.lockedElsewhere()) {
    p.msgOK(QStringLiteral("このﾌｧｲﾙは他のvokｶﾙｸで開かれています。書き込み禁止で開きます。"),
            QStringLiteral("使用中のﾌｧｲﾙ"));
    p.setReadOnlyLabel(true);
  }
  if (const int64_t tail = s.partialTail(); tail > 0)
    p.msgOK(QStringLiteral("このﾌｧｲﾙの長さは記録長") + numText(static_cast<long long>(s.recLen)) +
                QStringLiteral("の倍数ではありません。末尾の") + numText(static_cast<long long>(tail)) +
                QStringLiteral("ﾊﾞｲﾄは記録として数えませんが、消さずにﾌｧｲﾙの末尾に残します。"),
            QStringLiteral("ﾌｧｲﾙ長の注意"));
  s.layout.computeStarts();
  placeCursor(p, 1, RecordRule::Existing);
  s.curItem = 0;
  s.winTop = 1;
  s.winSize = std::clamp(s.winSize, 1, 300);
  int64_t count = s.recordCount();
  if (count > 0) s.recBuf(0) = getREC(p, 1);
  for (int k = 1; k <= s.winSize; ++k) {
    int64_t r = k;
    if (r <= count)
      s.recBuf(k) = getREC(p, r);
    else
      s.recBuf(k) = (r == s.curREC) ? s.blankREC : s.noRecLine;
  }
  return true;
}

}  // namespace vok
