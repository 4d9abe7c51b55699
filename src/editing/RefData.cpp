/*
 * Reads fixed-length records from the reference files and serves them to the grid, the search and
 * the clip writer. Cells are cut from raw record bytes by refCellOf and decoded there;
 * refStartRecord instead scans large blocks itself for speed. RefView keeps the position and
 * layout of one window and fetches text on demand. Record numbers start at 1, item numbers at 0
 * with itemCount as the last valid one. addRefFile and closeRefFile keep the open files in slots 1
 * to refCount without gaps.
 */
#include "editing/RefData.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/OpMode.h"
#include "editing/ClipFile.h"
#include "files/FilesPort.h"
#include "platform/Beep.h"
#include "speech/ProgressPort.h"
#include "speech/Talk.h"
#include "speech/TextForms.h"
#include "speech/frmAGENT.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Lead bytes of the characters that the code page holds twice (the NEC and
// IBM extensions and the symbols they repeat): a record may hold the other
// form than the one the search text encodes to.
bool hasTwinForms(const Bytes& b) {
  for (size_t k = 0; k < b.size(); ++k) {
    const auto c = static_cast<unsigned char>(b[k]);
    if (!isLeadByte(c)) continue;
    if (c == 0x81 || c == 0x87 || c == 0xED || c == 0xEE || c >= 0xFA) return true;
    // Steps over the trail byte, which could otherwise be taken for a lead byte.
    ++k;
  }
  return false;
}

Bytes refNumLine(int64_t n) {
  Bytes s(1, ' ');
  s += std::to_string(n);
  s += " \r\n";
  return s;
}

// Speech and clipboard texts stop growing here.
constexpr qsizetype kRefTextCap = 1 << 22;

}  // namespace

// ---- Records and cells ----

int64_t refRecordCount(const RefFile& f) {
  // The recLen test also guards the division below. A partial last record is not counted: 250
  // bytes with a recLen of 100 give 2 records.
  if (!f.file.isOpen() || f.recLen <= 0) return 0;
  const int64_t size = f.file.size();
  return size > 0 ? size / f.recLen : 0;
}

Bytes refRecord(const RefFile& f, int64_t r) {
  Bytes out;
  // A record that cannot be read becomes blanks of full length, so its cells come out empty and
  // callers need no error path.
  if (!f.file.readBlock(r, f.recLen, out)) out.assign(static_cast<size_t>(f.recLen), ' ');
  return out;
}

QString refCellOf(const RefFile& f, const Bytes& rec, int i) {
  if (i < 0 || i > f.layout.itemCount) return {};
  // itemStart counts bytes from 1, the string from 0. The size test below must precede substr,
  // which throws when the start lies past the end.
  const auto start = static_cast<size_t>(f.layout.itemStart[static_cast<size_t>(i)] - 1);
  const auto width = static_cast<size_t>(std::max(0, f.layout.itemWidth[static_cast<size_t>(i)]));
  if (start >= rec.size()) return {};
  return sjisToText(std::string_view(rec).substr(start, width)).trimmed();
}

QString refCell(const RefFile& f, int64_t r, int i) { return refCellOf(f, refRecord(f, r), i); }

int64_t refStartRecord(const RefFile& f, const QString& text) {
  const int64_t n = refRecordCount(f);
  if (text.isEmpty() || n == 0) return 1;
  const Bytes needle = textToSjis(text);
  // The bytes of the text are looked for first, whole blocks at a time; a
  // record that holds them is then compared as text.
  const bool sieve = !hasTwinForms(needle) && !text.contains(QChar(0xFFFD)) && !text.contains(u'?');
  const auto len = static_cast<size_t>(f.recLen);
  // About 4 MiB per read, but at least one record: a recLen of 100 gives 41943 records a block.
  // recLen is above 0 here, since otherwise n would have been 0.
  const int64_t perBlock = std::max<int64_t>(1, (4 << 20) / f.recLen);
  std::string block;
  for (int64_t r = 1; r <= n; r += perBlock) {
    const int64_t count = std::min(perBlock, n - r + 1);
    block.resize(static_cast<size_t>(count) * len);
    const ssize_t got = pread(f.file.fd(), block.data(), block.size(), static_cast<off_t>((r - 1) * f.recLen));
    if (got < 0) return 1;
    block.resize(static_cast<size_t>(got));
    // After a short read only records that arrived whole are compared.
    for (int64_t k = 0; k < count && static_cast<size_t>(k + 1) * len <= block.size(); ++k) {
      const char* rec = block.data() + static_cast<size_t>(k) * len;
      // The byte test can only rule a record out. A hit may begin in the middle of a two-byte
      // character, so the decoded text decides. With the sieve off, each record is decoded.
      if (sieve && !memmem(rec, len, needle.data(), needle.size())) continue;
      if (sjisToText(std::string_view(rec, len)).contains(text)) return r + k;
    }
  }
  return 1;
}

int refStartItem(const RefFile& f, int64_t r, const QString& text) {
  const Bytes rec = refRecord(f, r);
  for (int i = 0; i <= f.layout.itemCount; ++i)
    if (refCellOf(f, rec, i).contains(text)) return i;
  return 0;
}

// ---- Search ----

QString refFold(const QString& s) { return narrowForm(upperForm(s)); }

// Walks the records in the direction of range and the items from 0 up, and stops at the first
// match. Forward runs from before to the last record, Backward from before down to 1. An empty
// target matches the first cell looked at with Contains, and the first empty cell with Equals.
std::optional<RefHit> refSearch(const RefFile& f, const QString& text, RefMatch match, RefRange range,
                                int64_t before) {
  const int64_t n = refRecordCount(f);
  const QString target = refFold(text.trimmed());
  int64_t first = 1, last = n, step = 1;
  if (range == RefRange::Forward) first = before;
  if (range == RefRange::Backward) first = before, last = 1, step = -1;
  if (n == 0) return std::nullopt;
  for (int64_t r = first; step > 0 ? r <= last : r >= last; r += step) {
    // before may lie outside the file; such numbers are passed over until the walk reaches a real
    // record.
    if (r < 1 || r > n) continue;
    const Bytes rec = refRecord(f, r);
    for (int i = 0; i <= f.layout.itemCount; ++i) {
      const QString cell = refFold(refCellOf(f, rec, i));
      if (match == RefMatch::Contains ? cell.contains(target) : cell == target) return RefHit{r, i};
    }
  }
  return std::nullopt;
}

// Names the same bounds that refSearch walks, in walking order: Backward from record 5 reads 5～1.
// Keep the two in step.
QString refNotFoundText(RefRange range, int64_t before, int64_t count) {
  int64_t first = 1, last = count;
  if (range == RefRange::Forward) first = before;
  if (range == RefRange::Backward) first = before, last = 1;
  return QStringLiteral("記録") + numText(static_cast<long long>(first)) + QStringLiteral("～") +
         numText(static_cast<long long>(last)) + QStringLiteral("間に見つかりませんでした");
}

// Forward, towards higher record numbers, is titled 後方, and Backward 前方.
QString refNotFoundTitle(RefRange range) {
  switch (range) {
    case RefRange::All:
      return QStringLiteral("全検索結果確認");
    case RefRange::Forward:
      return QStringLiteral("後方検索結果確認");
    case RefRange::Backward:
      break;
  }
  return QStringLiteral("前方検索結果確認");
}

// ---- The grid ----

int refTopRow(int currentRow, int rows, int visible, bool severalRecords) {
  const int first = severalRecords ? 1 : 0;
  visible = std::max(1, visible);
  // With 101 rows and 20 visible, current row 50 gives top 45. Row 98 would give 93, which leaves
  // the view part empty, so the top becomes 82. Row 22 gives 17, less than a view, so the top
  // starts at the first row; as row 22 would then be out of view, the later correction sets it to
  // 17.
  const int top = std::max(1, currentRow - 5);
  int t;
  if (top < visible)
    t = first;
  else if (rows - top + 1 > visible)
    t = top;
  else
    t = rows - visible + 1;
  // Near the start the current row may lie just past the view: the margin
  // above it is kept then, as further down.
  if (currentRow > t + visible - 1) t = std::max(top, currentRow - visible + 1);
  return std::max(first, t);
}

int RefView::rows() const {
  if (oneRec) return lastItem() + 1;
  const int64_t n = count();
  // An empty file still gets the header and one blank body row. The cap keeps the row count within
  // an int.
  return n == 0 ? 2 : static_cast<int>(std::min<int64_t>(n, (1 << 30) - 2) + 1);
}

QString RefView::text(int r, int c) const {
  if (!file) return {};
  const int64_t n = count();
  auto cell = [&](int64_t rec, int item) -> QString {
    if (rec < 1 || rec > n) return {};
    // The last record read is kept, so drawing the cells of one row costs one read. 0 is no record
    // number, so the first call always reads.
    if (rec != cachedRec_) {
      cached_ = refRecord(*file, rec);
      cachedRec_ = rec;
    }
    return refCellOf(*file, cached_, item);
  };
  if (oneRec) {
    if (r < 0 || r > lastItem()) return {};
    if (c == 0) return numText(static_cast<long long>(r));
    if (c == 1) return file->layout.itemName[static_cast<size_t>(r)];
    return c == 2 ? cell(recNo, r) : QString();
  }
  if (r == 0) return c >= 1 && c <= lastItem() + 1 ? file->layout.itemName[static_cast<size_t>(c - 1)] : QString();
  // Covers the blank body row of an empty file, which shows no record number either.
  if (r > n) return {};
  if (c == 0) return numText(static_cast<long long>(r));
  return cell(r, c - 1);
}

void RefView::fillFirst(int dispMode, const QString& search) {
  if (!file) return;
  const int64_t s = refStartRecord(*file, search);
  recNo = s;
  filled = true;
  oneRec = dispMode == 1;
  wideColumns = false;
  // With no records the current cell is still put on the first item, so that row and col stay
  // inside the grid.
  if (count() == 0) {
    row = oneRec ? 0 : 1;
    col = oneRec ? 2 : 1;
    return;
  }
  const int item = refStartItem(*file, s, search);
  if (oneRec) {
    row = item;
    col = 2;
  } else {
    row = static_cast<int>(s);
    col = item + 1;
  }
}

// In the one-record layout the row is an item, so only recNo moves; in the other the row is the
// record and recNo is set from it.
void RefView::stepBack() {
  if (!filled || count() == 0) return;
  if (oneRec) {
    if (recNo >= 2) --recNo;
  } else if (row >= 2) {
    --row;
    recNo = row;
  }
}

void RefView::stepForward() {
  const int64_t n = count();
  if (!filled || n == 0) return;
  if (oneRec) {
    if (recNo < n) ++recNo;
  } else if (row < n) {
    ++row;
    recNo = row;
  }
}

void RefView::switchLayout() {
  // The item must be read before oneRec flips, because currentItem takes it from row in one layout
  // and from col in the other. Item 3 is row 3 there and column 4 here.
  const int item = filled ? currentItem() : 0;
  filled = true;
  oneRec = !oneRec;
  if (oneRec) {
    if (count() > 0) {
      row = std::clamp(item, 0, lastItem());
      col = 2;
    }
    return;
  }
  wideColumns = true;
  if (count() > 0) {
    recNo = std::clamp<int64_t>(recNo, 1, count());
    row = static_cast<int>(recNo);
    col = std::clamp(item, 0, lastItem()) + 1;
  }
}

// The header row and the blank row of an empty file leave recNo as it was.
void RefView::setCurrent(int r, int c) {
  row = r;
  col = c;
  if (!oneRec && r >= 1 && r <= count()) recNo = r;
}

// The hit is not range-checked: it must come from a search of this view's own file.
void RefView::showHit(const RefHit& h) {
  recNo = h.rec;
  if (oneRec) {
    row = h.item;
    col = 2;
  } else {
    row = static_cast<int>(h.rec);
    col = h.item + 1;
  }
}

// ---- Carrying over ----

QString refCarryText(const Program& p, const QString& cell) {
  const int item = std::clamp(p.store.curItem, 0, p.store.layout.itemCount);
  const int w = p.store.layout.itemWidth[static_cast<size_t>(item)];
  const Bytes b = textToSjis(cell.trimmed());
  // The width counts Shift-JIS bytes, so the cut is made on the encoded form: three kanji in a
  // width of 5 leave two.
  return sjisToText(std::string_view(b).substr(0, static_cast<size_t>(sjisFitLen(b, w))));
}

bool writeRefClip(Program& p, const RefView& v, int r1, int c1, int r2, int c2) {
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  showProgress(p, QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙ作成中"));
  FileRewrite out(clipFilePath(p), QString());
  bool ok = out.begin();
  if (ok) {
    Bytes head = refNumLine(r2 - r1 + 1);
    for (int r = r1; r <= r2; ++r) head += refNumLine(r);
    head += refNumLine(c2 - c1 + 1);
    for (int c = c1; c <= c2; ++c) head += refNumLine(c);
    ok = out.append(head);
  }
  QString spoken, table;
  bool stopped = false;
  for (int r = r1; ok && r <= r2; ++r) {
    const long long pc = std::llround(std::nearbyint(static_cast<double>(r) / r2 * 100.0));
    if (pc % 10 == 0) p.progress->line(numText(pc) + QStringLiteral("%完了"));
    p.processEvents();
    if (stopRequested(p)) {
      stopped = true;
      break;
    }
    for (int c = c1; ok && c <= c2; ++c) {
      const QString t = v.text(r, c);
      Bytes cell = textToSjis(t);
      // A line break inside a cell would split its line in the file, so it becomes a blank.
      std::replace(cell.begin(), cell.end(), '\r', ' ');
      std::replace(cell.begin(), cell.end(), '\n', ' ');
      ok = out.append("\"" + cell + "\"\r\n");
      // The cap is tested before adding, so the texts may pass it by one cell; the file itself
      // gets the whole cell regardless.
      if (spoken.size() < kRefTextCap) {
        spoken += t;
        table += t;
      }
    }
    if (table.size() < kRefTextCap) table += QStringLiteral("\r\n");
  }
  // Commits only when each append succeeded.
  ok = ok && out.commit();
  closeProgress(p);
  if (!ok) {
    reportRewriteFailure(p, out.error());
    return false;
  }
  tellUnsyncedRewrite(p, clipFilePath(p));
  if (!stopped) {
    keepUserClip(p);
    talkMain(p, spoken);
  }
  if (p.talkLevel == 0) {
    if (p.talkOut == 1)
      agentSetText(p, table);
    else
      copyToClipboard(p, table);
  }
  return !stopped;
}

// ---- Adding and closing ----

RefAdd addRefFile(Program& p) {
  RefFiles& R = p.refs;
  if (R.refCount + 1 > RefFiles::kMax) {
    p.msgOK(QStringLiteral("参照ファイルは10個までです。参照フォームでどれか削除してください"),
            QStringLiteral("参照ファイルはもう開けません"));
    return RefAdd::Limit;
  }
  // The count goes up before the chooser opens, so that refCount already names the slot to be
  // filled. The slot is emptied first, since a filled slot afterwards is the sign of success.
  ++R.refCount;
  const auto k = static_cast<size_t>(R.refCount);
  R.slot[k].reset();
  R.refStatus.clear();
  p.opMode = OpMode::REF;
  p.files->showChooser({});
  // A chooser that closed in any other way added nothing either.
  if (R.refStatus == QStringLiteral("tyusi") || !R.slot[k]) {
    beep();
    R.refStatus.clear();
    R.slot[k].reset();
    --R.refCount;
    // Cleared only if it is still REF, so a mode set meanwhile survives.
    if (p.opMode == OpMode::REF) p.opMode.clear();
    return RefAdd::Cancelled;
  }
  p.opMode.clear();
  return RefAdd::Added;
}

// Closing 2 of 4 moves file 3 to slot 2 and 4 to 3, then empties slot 4. A number out of range
// does nothing.
void closeRefFile(Program& p, int k) {
  RefFiles& R = p.refs;
  if (k < 1 || k > R.refCount) return;
  // The file objects move with their open descriptors: each keeps reading
  // its own file under its new number.
  for (int i = k; i < R.refCount; ++i) R.slot[static_cast<size_t>(i)] = std::move(R.slot[static_cast<size_t>(i + 1)]);
  R.slot[static_cast<size_t>(R.refCount)].reset();
  R.refStatus.clear();
  --R.refCount;
}

void clearRefFiles(Program& p) {
  for (auto& s : p.refs.slot) s.reset();
  p.refs.refCount = 0;
  p.refs.refStatus.clear();
}

}  // namespace vok
