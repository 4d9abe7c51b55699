#include "editing/Paste.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "editing/ClipFile.h"
#include "editing/EarlierUndo.h"
#include "editing/PasteUndo.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/FdWrite.h"
#include "platform/FileSharing.h"
#include "speech/ProgressPort.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "views/ViewsPort.h"
#include "store/Items.h"
#include "store/RecordOps.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

enum class PasteKind { Over, Insert };

// ---- What the undo file records of the data file ----

QString canonicalData(const Program& p) {
  const QFileInfo fi(p.store.dataPath);
  const QString c = fi.canonicalFilePath();
  return c.isEmpty() ? fi.absoluteFilePath() : c;
}

Bytes pathLine(const Program& p) { return QUrl::toPercentEncoding(canonicalData(p)).toStdString(); }

// The item count, then each item's width and mark: what decides where the
// bytes of a record belong.
Bytes layoutLine(const Program& p) {
  const ItemLayout& L = p.store.layout;
  Bytes s = std::to_string(L.itemCount);
  for (int i = 0; i <= L.itemCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    s += ' ';
    s += std::to_string(L.itemWidth[k]);
    s += L.itemLR[k] == QLatin1String("R") ? 'R' : 'L';
  }
  return s;
}

// The bytes of a record up to the end of its last item.
size_t undoWidth(const Program& p) {
  const ItemLayout& L = p.store.layout;
  const size_t n = static_cast<size_t>(L.itemCount);
  return static_cast<size_t>(std::max(0, L.itemStart[n] + L.itemWidth[n] - 1));
}

UndoTarget undoTarget(const Program& p) {
  UndoTarget t;
  t.pathLine = pathLine(p);
  t.layoutLine = layoutLine(p);
  t.recLen = 256 * p.store.recClass;
  t.width = undoWidth(p);
  return t;
}

std::function<int(size_t&)>& undoFaultHook() {
  static std::function<int(size_t&)> hook;
  return hook;
}

// Writes the undo file one row at a time, each row handed to the system
// before the record it belongs to is written. A row that cannot be written
// whole is cut off again, so that the file ends with the last whole row.
class UndoWriter {
 public:
  ~UndoWriter() { close(); }
  // end: how the data file ended before the paste, for a paste over the
  // records (PasteUndo::endLines).
  bool begin(const Program& p, int64_t first, const QString& file, std::string_view end = {}) {
    // The rows are the user's text: the file is the user's alone.
    fd_ = makePasteFile(QFile::encodeName(file), O_WRONLY, kWorkNameHeld);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return fail();
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    Bytes head = PasteUndo::numLine(first) + PasteUndo::numLine(p.store.recLen) + "\"" + pathLine(p) + "\"\r\n\"" +
                 layoutLine(p) + "\"\r\n";
    head += end;
    return put(head);
  }
  // oldText: what the undo writes back; record: the whole record the paste
  // writes there.
  bool add(std::string_view oldText, std::string_view record) {
    line_ = PasteUndo::rowLine(oldText, pastedRowSum(record));
    const int64_t before = size_;
    if (put(line_)) return true;
    // Should the cut fail too, the file reads as damaged.
    (void)::ftruncate(fd_, static_cast<off_t>(before));
    return false;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Flushed to disk: false on an error.
  bool flush() {
    if (fd_ >= 0 && syncFd(fd_)) return true;
    return fail();
  }
  int error() const { return err_; }
  dev_t dev() const { return dev_; }
  ino_t ino() const { return ino_; }
  int64_t size() const { return size_; }
  uint64_t sum() const { return sum_.value(); }

 private:
  bool put(std::string_view b) {
    if (const auto& hook = undoFaultHook()) {
      size_t n = b.size();
      if (const int e = hook(n)) {
        (void)writeAll(fd_, b.data(), std::min(n, b.size()));
        err_ = e;
        return false;
      }
    }
    if (!writeAll(fd_, b.data(), b.size())) return fail();
    size_ += static_cast<int64_t>(b.size());
    sum_.add(b);
    return true;
  }
  bool fail() {
    err_ = errno ? errno : EIO;
    return false;
  }
  int fd_ = -1;
  int err_ = 0;
  int64_t size_ = 0;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  ByteSum sum_;
  Bytes line_;
};

// ---- The one reader of the undo file ----

// Only this user's own plain file, which no one else may write, is read:
// its rows go back into the data file.
UndoRead openUndo(const Program& p, PasteUndo& u) {
  const int fd = openOwnPasteFile(QFile::encodeName(pasteUndoPath(p)));
  if (fd < 0) return errno == ENOENT ? UndoRead::Missing : errno == EEXIST ? UndoRead::NotOwn : UndoRead::Damaged;
  struct stat st {};
  std::string all;
  const bool read = ::fstat(fd, &st) == 0 && readBytes(fd, 0, st.st_size, all);
  ::close(fd);
  if (!read) return UndoRead::Damaged;
  return u.parse(std::move(all), undoTarget(p));
}

int settleLeftPastes(const Program& p, QStringList& kept);

// Why the undo file of an earlier insertion cannot take its name
// (settleKilledPaste's answer), or why a paste failed: a name taken, the
// undo file's or a work file's, is said as such, whatever the system's
// error was.
QString keptUndoCause(const Program& p, int err) {
  if (err == EEXIST) return QStringLiteral("取り消し用ﾌｧｲﾙの名前 VOKCLip.bak をほかのﾌｧｲﾙが使っています。");
  if (QString kind; heldWorkName(err, kind))
    return QStringLiteral("作業用ﾌｧｲﾙの名前 ") + QFileInfo(pasteWorkPath(p, kind)).fileName() +
           QStringLiteral(" をほかのﾌｧｲﾙが使っています。");
  if (err == kPasteNoteUnreadable) return QStringLiteral("前の貼り付けの記録が途中までしかないか壊れています。");
  return rewriteFailureCause(err);
}

// The undo files of a paste whose note could not be read, as
// settleKilledPaste set them aside: what each is, and how to use it.
QString keptUndoWords(const QStringList& kept) {
  QStringList each;
  QString note;
  for (const QString& f : kept) {
    if (f.endsWith(QStringLiteral(".note"))) {
      note = f;
      continue;
    }
    each << (f.endsWith(QStringLiteral(".earlier")) ? QStringLiteral("その前の貼り付けを取り消すﾌｧｲﾙを ")
                                                    : QStringLiteral("途中で終わった貼り付けを取り消すﾌｧｲﾙを ")) +
                f;
  }
  return QStringLiteral("途中で終わった貼り付けの記録が読めないので、") + each.join(QStringLiteral("、")) +
         QStringLiteral(" という名前で、VOKCLip.bak と同じﾌｫﾙﾀﾞに残しました。") +
         (note.isEmpty() ? QString() : QStringLiteral("読めなかった記録は ") + note + QStringLiteral(" という名前で残しました。")) +
         QStringLiteral("使うときは、名前を VOKCLip.bak に変えてから貼り付け取り消しを選んでください。ﾌｧｲﾙは変わっていません。");
}

// True when every row of the undo file holds what the paste wrote there, or
// already what the undo would write back: only then is the file the one the
// paste was made for. An undo file beside a data file that never received
// its paste (a paste killed before its commit) or whose pasted records
// changed since fails here. Past the records the paste found (when the
// undo file tells how the data file ended) are only the paste's own: its
// records as it wrote them, up to where it was cut short (the last perhaps
// in part, or no more than the tail moved on ahead of it); or nothing, once
// an undo took them off.
bool holdsThePaste(Program& p, const PasteUndo& u) {
  RecordStore& s = p.store;
  const int64_t recLen = 256 * s.recClass;
  if (u.rows() == 0) return true;
  const int64_t count = s.file1.size() / recLen, last = u.first() + u.rows() - 1;
  const int64_t oldCount = u.hasEnd() ? u.oldSize() / recLen : last;
  if (std::min(last, oldCount) > count) return false;
  // The undo takes off all that lies past the old records: no record there
  // but the paste's.
  if (last > oldCount && count > last) return false;
  const std::string_view tail = u.tail();
  RecordReader rd(s.file1, static_cast<int>(recLen), u.first());
  Bytes undone;
  for (int64_t t = u.first(); t <= std::min(last, count); ++t) {
    const char* rec = rd.next();
    if (!rec) return false;
    const std::string_view now(rec, static_cast<size_t>(recLen));
    const int64_t k = t - u.first();
    if (pastedRowSum(now) == u.sum(k)) continue;
    if (t > oldCount) {
      // The bytes that were no whole record, moved on behind the record
      // before it was written (RecFile::writeBlock).
      if (t == count && !tail.empty() && now.substr(0, tail.size()) == tail &&
          now.find_first_not_of('\0', tail.size()) == std::string_view::npos)
        continue;
      return false;
    }
    undone.assign(u.row(k));
    undone.resize(static_cast<size_t>(recLen) - 2, ' ');
    undone += "\r\n";
    if (now != undone) return false;
  }
  return true;
}

// A record of a paste, or of its put back, written without a report: false
// with err set. checked: refused (EACCES) when the file is write-protected,
// as putREC refuses; a put back writes through the open file all the same.
bool writeRow(Program& p, int64_t t, std::string_view row, bool checked, int& err) {
  RecordStore& s = p.store;
  err = rewriteFault(RewriteStep::InPlace);
  if (err != 0) return false;
  if (checked ? writeREC(p, s.file1, t, row) : s.file1.writeBlock(t, s.recLen, row)) return true;
  err = errno ? errno : EIO;
  return false;
}

// Writes the rows of the undo file back, none after record last nor past
// the records the paste found (an undo never lengthens the file). checked:
// the user's undo, refused (EACCES) when the file is write-protected; the
// put back of a paste that did not commit writes all the same. Returns how
// many rows were handled before a write failed (u.rows() when none did),
// with err set.
int64_t writeBack(Program& p, const PasteUndo& u, int64_t last, bool checked, int& err) {
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  const size_t text = static_cast<size_t>(s.recLen - 2);
  if (u.hasEnd()) last = std::min(last, u.oldSize() / s.recLen);
  Bytes row;
  for (int64_t k = 0; k < u.rows(); ++k) {
    const int64_t t = u.first() + k;
    if (t > last) break;
    // Nothing can stop an undo; the event loop only keeps the windows alive.
    if (k % 256 == 255) p.processEvents();
    row.assign(u.row(k));
    row.resize(text, ' ');
    row += "\r\n";
    if (!writeRow(p, t, row, checked, err)) return k;
  }
  return u.rows();
}

// When the paste's rows reached past the records it found, the data file
// ends again as it did: what the paste added goes, and the bytes that were
// no whole record come back. The file is first cut to its whole records, so
// that a kill leaves either what the undo still takes for the paste's, or
// the old records. False with err set.
bool restoreEnd(Program& p, const PasteUndo& u, int& err) {
  RecordStore& s = p.store;
  if (!u.hasEnd()) return true;
  const int64_t oldCount = u.oldSize() / s.recLen;
  if (u.first() + u.rows() - 1 <= oldCount || s.file1.size() == u.oldSize()) return true;
  err = rewriteFault(RewriteStep::InPlace);
  if (err == 0 && s.file1.truncate(oldCount * s.recLen) && (u.tail().empty() || s.file1.append(u.tail()))) return true;
  if (err == 0) err = errno ? errno : EIO;
  return false;
}

// The records a paste that did not commit left changed (none when from >
// to), and the error that kept them so.
struct Unrestored {
  int64_t from = 1, to = 0;
  int err = 0;
  bool none() const { return from > to; }
};

// Puts back the rows a paste that did not commit wrote, from its undo file,
// which holds the written rows it made, of which the data file may hold the
// first touched; and the file's end as it was (restoreEnd). cause: the
// paste's failure, named when the undo file cannot be read.
Unrestored putBackRows(Program& p, int64_t first, int64_t written, int64_t touched, int cause) {
  RecordStore& s = p.store;
  if (touched == 0) return {};
  PasteUndo u;
  if (openUndo(p, u) != UndoRead::Ok || u.rows() != written) return {first, first + touched - 1, cause};
  int err = 0;
  const int64_t done = writeBack(p, u, first + touched - 1, false, err);
  if (done < touched) return {first + done, first + touched - 1, err};
  const int64_t oldCount = u.oldSize() / s.recLen;
  // Cut to the whole records, the file may lack its tail: the first record
  // past them is said as changed.
  if (!restoreEnd(p, u, err)) return {oldCount + 1, std::max(oldCount + 1, (s.file1.size() + s.recLen - 1) / s.recLen), err};
  return {};
}

void reportUnrestored(Program& p, const Unrestored& left) {
  beep();
  QString which = QStringLiteral("記録") + numText(static_cast<long long>(left.from));
  if (left.to != left.from)
    which += QStringLiteral("から記録") + numText(static_cast<long long>(left.to)) + QStringLiteral("まで");
  p.msgOK(QStringLiteral("ﾌｧｲﾙの書き込みができませんでした。") + rewriteFailureCause(left.err) + which +
              QStringLiteral("が貼り付けの途中で変わったままです。"),
          QStringLiteral("書き込みエラー"));
}

std::string_view trimBlanks(std::string_view v) {
  const size_t a = v.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return v.substr(a, v.find_last_not_of(' ') - a + 1);
}

// The common end of the pastes and the undo: the range cleared, the window
// reloaded around the cursor, and the input box showing the current cell.
void finish(Program& p) {
  RecordStore& s = p.store;
  p.msgVar[0] = 0;
  restructure::clearRange(s);
  loadWIN(p, s.curREC);
  p.dispREC(s.curItem);
  p.setTitle();
  p.dispItemInfo(s.curREC, s.curItem, QString());
  p.mainWindow->showBoxText(trimHalfBlanks(getItemC(p, s.curItem)));
}

void refuseDamagedClip(Program& p) {
  beep();
  p.msgOK(QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙが途中までしかないか壊れているので、貼り付けできません。"),
          QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙ不良"));
}

// The inserting paste as one rewrite of the data file: the records before
// the cursor, the clip's rows on blank records, the records from the cursor
// on. A stop, a failure or a kill leaves the old file whole; the undo file
// replaces the last one only just before the new data file is put in place,
// and the last one comes back whenever the new file does not get there.
void insertRows(Program& p, const ClipBlock& clip) {
  RecordStore& s = p.store;
  BusyScope busy(p);
  s.idAuto = 0;
  s.recLen = 256 * s.recClass;
  const size_t text = static_cast<size_t>(s.recLen - 2);
  const size_t width = std::min(undoWidth(p), text);
  const int64_t n = s.recordCount();
  const int64_t split = std::clamp<int64_t>(s.curREC - 1, 0, n);
  const int startItem = s.curItem;
  const int itemCount = s.layout.itemCount;
  const QString undoPath = pasteUndoPath(p);
  const QString undoWork = pasteWorkPath(p, QString());

  enum class End { Done, Stopped, Failed } end = End::Done;
  int err = 0;
  FileRewrite rw(s.dataPath, QString());
  EarlierUndo earlier(p);
  UndoWriter undo;
  ByteSum oldBytes;  // the data file as this paste read it
  const int64_t oldSize = s.file1.size();
  showProgress(p, QStringLiteral("挿入張り付け作業中"));
  StepProgress progress(p, n + clip.rows);
  int64_t done = 0;
  Bytes out;
  const auto failed = [&](int e) {
    end = End::Failed;
    err = e ? e : EIO;
    return false;
  };
  const auto step = [&] {
    if (progress.step(++done)) return true;
    end = End::Stopped;
    return false;
  };
  const auto copy = [&](int64_t a, int64_t b) {
    if (a > b) return true;
    RecordReader rd(s.file1, s.recLen, a);
    for (int64_t r = a; r <= b; ++r) {
      if (!step()) return false;
      const char* rec = rd.next();
      if (!rec) return failed(EIO);
      oldBytes.add(std::string_view(rec, static_cast<size_t>(s.recLen)));
      out.clear();
      restructure::appendRecord(out, std::string_view(rec, text), text);
      if (!rw.append(out)) return failed(rw.error());
    }
    return true;
  };
  const auto clipRows = [&] {
    const Bytes blankUndo(width, ' ');
    for (int64_t i = 1; i <= clip.rows; ++i) {
      if (!step()) return false;
      out = s.blankREC;
      out.resize(std::max(out.size(), text), ' ');
      // Cells right of the last item are dropped; each row starts with its
      // own first cell.
      const size_t base = static_cast<size_t>(i - 1) * static_cast<size_t>(clip.cols);
      for (int j = 0; j < clip.cols && startItem + j <= itemCount; ++j)
        storeItemBytes(p, out, startItem + j, clip.cells[base + static_cast<size_t>(j)]);
      out.resize(text);
      out += "\r\n";
      if (!rw.append(out)) return failed(rw.error());
      if (!undo.add(blankUndo, out)) return failed(undo.error());
    }
    return true;
  };
  bool ok = (earlier.begin() || failed(errno)) && (undo.begin(p, split + 1, undoWork) || failed(undo.error())) &&
            (rw.begin() || failed(rw.error())) && copy(1, split) && clipRows() && copy(split + 1, n) &&
            (appendTail(rw, s.file1, s.recLen) || failed(rw.error())) &&
            (sumBytes(s.file1.fd(), n * s.recLen, oldSize, oldBytes) || failed(errno));
  if (ok) ok = undo.flush() || failed(undo.error());
  undo.close();
  // The last paste's undo file goes aside before the data file is replaced,
  // and the new one takes its place only after: a kill at any moment leaves
  // no undo file beside a data file that lacks its paste. The aside copy
  // comes back when the new data file does not get there, or at the next
  // start after a kill that left the old data file; the new undo file, whole
  // and on the disk by now, takes its place at the next start after a kill
  // that left any other.
  if (ok) {
    const UndoMark whole{undo.size(), undo.sum()};
    ok = earlier.setAside(pathLine(p), DataMark{oldSize, 0, oldSize, oldBytes.value()}, undo.dev(), undo.ino(),
                          &whole) ||
         failed(errno);
  }
  if (ok && !rw.commit()) ok = failed(rw.error());
  // The paste stands even when its undo file cannot follow it; the undo file
  // then stays, with the note, for the next start to put in place. So it
  // does while its new name may not be on the disk, and the earlier undo
  // file while the data file's may not.
  bool placed = false;
  int unplaced = 0;  // why the undo file waits for its name
  if (ok) {
    pasteStep();
    const QByteArray undoName = QFile::encodeName(undoPath);
    placed = renameToFreeName(QFile::encodeName(undoWork), undoName);
    if (!placed) unplaced = errno ? errno : EIO;
    placed = placed && syncFolderOf(undoName.constData());
  }
  if (!ok) QFile::remove(undoWork);
  if (ok)
    earlier.drop(placed, rw.namedOnDisk());
  else
    earlier.putBack();
  if (!ok) rw.abandon();
  closeProgress(p);
  if (ok) reopenFile1(p);
  if (end == End::Failed) reportRewriteFailure(p, keptUndoCause(p, err));
  finish(p);
  p.views->gridLayout();
  if (ok)
    talkActive(p, numText(static_cast<long long>(clip.rows)) + QStringLiteral("業挿入されました。") +
                      (unplaced ? keptUndoCause(p, unplaced) +
                                      QStringLiteral("取り消し用ﾌｧｲﾙは、名前 VOKCLip.bak に置けるようになるまで待っています。")
                                : QString()));
}

// The overwriting paste, record by record in place. Each row's undo line is
// on the disk before the row is written, so that the undo file holds every
// row the data file may hold, after a kill or a power cut. A stop or a
// failure puts the rows back, and with them the earlier paste's undo file.
void overwriteRows(Program& p, const ClipBlock& clip) {
  RecordStore& s = p.store;
  BusyScope busy(p);
  const int64_t first = s.curREC;
  const int startItem = s.curItem;
  const int itemCount = s.layout.itemCount;
  s.recLen = 256 * s.recClass;
  const size_t text = static_cast<size_t>(s.recLen - 2);
  const size_t width = std::min(undoWidth(p), text);
  const QString undoWork = pasteWorkPath(p, QString());

  // What the paste may change: the file's length and the records it
  // overwrites; and the bytes at the end that are no whole record, should
  // they have to return there.
  const int fd = s.file1.fd();
  const int64_t oldSize = s.file1.size(), oldCount = s.recordCount();
  DataMark mark{oldSize, std::min(first - 1, oldCount) * s.recLen, std::min(first + clip.rows - 1, oldCount) * s.recLen, 0};
  ByteSum oldRows;
  Bytes oldTail;
  EarlierUndo earlier(p);
  UndoWriter undo;
  int err = 0;
  const auto start = [&] {
    if (!earlier.begin() || !sumBytes(fd, mark.from, mark.to, oldRows) ||
        !readBytes(fd, oldCount * s.recLen, oldSize, oldTail)) {
      err = errno;
      return false;
    }
    mark.sum = oldRows.value();
    if (!undo.begin(p, first, undoWork, PasteUndo::endLines(oldSize, oldTail))) {
      err = undo.error();
      return false;
    }
    if (!earlier.setAside(pathLine(p), mark, undo.dev(), undo.ino())) {
      err = errno;
      return false;
    }
    pasteStep();
    const QByteArray undoName = QFile::encodeName(pasteUndoPath(p));
    if (::rename(QFile::encodeName(undoWork).constData(), undoName.constData()) != 0 ||
        !syncFolderOf(undoName.constData())) {
      err = errno;
      return false;
    }
    return true;
  };
  if (!start()) {
    undo.close();
    QFile::remove(undoWork);
    earlier.putBack();
    reportRewriteFailure(p, keptUndoCause(p, err ? err : EIO));
    finish(p);
    return;
  }

  showProgress(p, QStringLiteral("上書き張り付け作業中"));
  StepProgress progress(p, clip.rows);
  enum class End { Done, Stopped, Failed } end = End::Done;
  bool readOnly = false;
  int64_t written = 0, touched = 0;  // rows with their undo lines; rows the data file may hold
  // The records of a batch wait until the undo lines of them all are on the
  // disk, so that a power cut never leaves a record changed whose undo line
  // it may have lost; one flush for so many rows.
  constexpr int64_t kBatch = 1024;
  const size_t recLen = static_cast<size_t>(s.recLen);
  Bytes batch, row, oldText;
  for (int64_t i = 1; i <= clip.rows && end == End::Done;) {
    const int64_t batchFirst = first + i - 1;
    batch.clear();
    for (const int64_t last = std::min(clip.rows, i + kBatch - 1); i <= last; ++i) {
      if (!progress.step(i)) {
        end = End::Stopped;
        break;
      }
      const int64_t t = first + i - 1;
      if (t <= s.recordCount()) {
        if (!getREC(p, s.file1, t, row)) {
          end = End::Failed;
          err = EIO;
          break;
        }
      } else {
        row = s.blankREC;
      }
      row.resize(std::max(row.size(), text), ' ');
      oldText.assign(row, 0, width);
      const size_t base = static_cast<size_t>(i - 1) * static_cast<size_t>(clip.cols);
      for (int j = 0; j < clip.cols; ++j) {
        const int item = startItem + j;
        if (item > itemCount) break;  // cells right of the last item are dropped
        storeItemBytes(p, row, item, Bytes(trimBlanks(clip.cells[base + static_cast<size_t>(j)])));
      }
      row.resize(text);
      row += "\r\n";
      if (!undo.add(oldText, row)) {
        end = End::Failed;
        err = undo.error();
        break;
      }
      ++written;
      batch += row;
    }
    if (end == End::Done && !undo.flush()) {
      end = End::Failed;
      err = undo.error();
    }
    for (size_t at = 0; end == End::Done && at < batch.size(); at += recLen) {
      const int64_t t = batchFirst + static_cast<int64_t>(at / recLen);
      ++touched;
      if (!writeRow(p, t, std::string_view(batch).substr(at, recLen), true, err)) {
        end = End::Failed;
        readOnly = err == EACCES || err == EROFS || err == EPERM;
      }
    }
  }
  undo.close();
  closeProgress(p);
  // The records on the disk, their undo lines before them, before the
  // earlier undo file goes.
  if (end == End::Done && !s.file1.flush()) {
    end = End::Failed;
    err = errno ? errno : EIO;
  }

  if (end == End::Done) {
    earlier.drop();
  } else {
    // The rows already written are put back, without a question; the
    // failure that ended the paste is reported once. What was put back
    // reaches the disk before the undo file that could take the paste off
    // goes; when it may not, both stay with the note for the next paste or
    // start, which keeps the one that fits the data file it finds.
    const Unrestored left = putBackRows(p, first, written, touched, err);
    const bool onDisk = touched == 0 || s.file1.flush();
    if (!left.none()) {
      if (onDisk) earlier.drop();
      reportUnrestored(p, left);
    } else {
      if (onDisk) earlier.putBack();
      if (end == End::Failed && readOnly)
        tellWriteFailure(p, true);
      else if (end == End::Failed)
        reportRewriteFailure(p, err);
    }
  }
  finish(p);
}

void paste(Program& p, PasteKind kind) {
  if (!mayStartWholeFileOp(p)) return;
  if (!checkWritable(p)) return;

  // The whole block is read and checked before anything is written.
  ClipBlock clip;
  const ClipRead read = readClip(clipFilePath(p), clip);
  if (read == ClipRead::Missing || (read == ClipRead::Whole && (clip.rows == 0 || clip.cols == 0))) {
    if (kind == PasteKind::Over)
      p.msgOK(QStringLiteral("張り付けるべきｸﾘｯﾌﾟﾌｧｲﾙがありません"), QStringLiteral("クリップファイルなし"));
    else
      p.msgOK(QStringLiteral("張り付けるべきｸﾘｯﾌﾟﾌｧｲﾙがありません。矢印またはshift+矢印でClip範囲を指定した上で本ﾒﾆｭｰを選択して下さい."),
              QStringLiteral("ｸﾘｯﾌﾟ範囲の指定"));
    return;
  }
  if (read != ClipRead::Whole) {
    refuseDamagedClip(p);
    return;
  }

  // An earlier paste whose undo file could not take its name left it, with
  // its note (this process's under the names this paste is about to use):
  // it is settled first, as the next start would settle it, and while it
  // cannot be the paste waits rather than overwrite it. The files of a
  // paste whose note cannot be read are set aside and named once; the next
  // paste goes on.
  QStringList kept;
  if (const int err = settleLeftPastes(p, kept)) {
    beep();
    p.msgOK(kept.isEmpty() ? QStringLiteral("前の貼り付けの取り消し用ﾌｧｲﾙを置けないので、貼り付けできません。") +
                                 keptUndoCause(p, err) + QStringLiteral("ﾌｧｲﾙは変わっていません。")
                           : keptUndoWords(kept) + QStringLiteral("もう一度選ぶと貼り付けます。"),
            QStringLiteral("書き込みエラー"));
    return;
  }

  // A cell committed into the current record is in the file before the
  // records are read.
  saveREC(p);
  if (kind == PasteKind::Insert)
    insertRows(p, clip);
  else
    overwriteRows(p, clip);
}

}  // namespace

QString pasteUndoPath(const Program& p) { return p.appDir + QStringLiteral("VOKCLip.bak"); }

// Named by the process, so that a second copy of the program never takes
// another's work file for a leftover.
QString pasteWorkPath(const Program& p, const QString& kind) {
  QString s = pasteUndoPath(p) + u'.' + QString::number(::getpid()) + u'.';
  if (!kind.isEmpty()) s += kind + u'.';
  return s + QStringLiteral("work");
}

namespace {

// The process id and the kind ("work", "old.work", "note.work",
// "note.new.work") of a work file named exactly as pasteWorkPath names them:
// the id in plain decimal.
bool workFileName(const std::string& name, const std::string& prefix, long& pid, std::string& kind) {
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  size_t at = prefix.size(), end = at;
  while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
  if (end == at || end - at > 9 || name[at] == '0' || end == name.size() || name[end] != '.') return false;
  pid = std::stol(name.substr(at, end - at));
  kind = name.substr(end + 1);
  return kind == "work" || kind == "old.work" || kind == "note.work" || kind == "note.new.work";
}

QByteArray pasteFolder(const Program& p) {
  return QFile::encodeName(p.appDir.isEmpty() ? QStringLiteral("./") : p.appDir);
}

// This process's own run first: while it cannot be settled, for whatever
// reason, the paste waits. Another's that is still running, or whose note
// is not this user's, is its own affair.
int settleLeftPastes(const Program& p, QStringList& kept) {
  const long self = ::getpid();
  if (const int err = settleKilledPaste(p, self, &kept)) return err;
  std::set<long> noted;
  if (DIR* d = ::opendir(pasteFolder(p).constData())) {
    const std::string prefix = "VOKCLip.bak.";
    while (const dirent* e = ::readdir(d)) {
      long pid = 0;
      std::string kind;
      if (workFileName(e->d_name, prefix, pid, kind) && kind == "note.work" && pid != self) noted.insert(pid);
    }
    ::closedir(d);
  }
  for (const long pid : noted)
    if (const int err = settleKilledPaste(p, pid, &kept); err != 0 && err != EBUSY) return err;
  return 0;
}

}  // namespace

void removeLeftoverPasteWork(const Program& p) {
  const QByteArray folder = pasteFolder(p);
  const std::string prefix = "VOKCLip.bak.";
  // A folder that may not be listed (a drop folder) names no leftovers: a
  // run that ended there keeps its files, each still the user's, until a
  // paste of the same process id comes upon them by name.
  DIR* d = ::opendir(folder.constData());
  if (!d) return;
  struct Work {
    std::string name;
    long pid;
    bool freshNote;
  };
  std::vector<Work> work;
  std::set<long> noted;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    long pid = 0;
    std::string kind;
    if (workFileName(n, prefix, pid, kind)) {
      // This process's own id too: a killed run may have had it before. A
      // note this process holds is locked, and its other files go only by
      // a process id that no longer runs.
      work.push_back({n, pid, kind == "note.new.work"});
      if (kind == "note.work") noted.insert(pid);
    } else if (n == prefix + "work" || n == prefix + "old") {
      // The names an earlier version gave its work file and the aside copy.
      stale.push_back(n);
    }
  }
  ::closedir(d);
  // A run with a note settles its own files, or keeps them while it runs.
  for (const long pid : noted) settleKilledPaste(p, pid);
  for (const auto& [n, pid, freshNote] : work) {
    // A note not yet under its name is known by its process id alone, as
    // are the files of a run of an earlier version.
    if (noted.count(pid) != 0 && !freshNote) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    stale.push_back(n);
  }
  for (const std::string& f : stale) {
    const QByteArray path = folder + QByteArray::fromStdString(f);
    if (ownPasteFile(path)) ::unlink(path.constData());
  }
}

void setPasteUndoFaultHook(std::function<int(size_t&)> hook) { undoFaultHook() = std::move(hook); }

void pasteOver(Program& p) { paste(p, PasteKind::Over); }

void pasteIns(Program& p) { paste(p, PasteKind::Insert); }

void undoPaste(Program& p) {
  if (!mayStartWholeFileOp(p)) return;
  if (!checkWritable(p)) return;
  if (p.msgOKCAN(QStringLiteral("いちばん最近の貼り付け操作を取り消し,以前の状態に戻します"),
                 QStringLiteral(".張り付けの取り消し")) != 1)
    return;
  const QString title = QStringLiteral("張付け操作");
  // The undo file of an earlier insertion, should it still wait for its
  // name, takes it first: once the name is free, that paste is undone.
  QStringList kept;
  if (const int err = settleLeftPastes(p, kept)) {
    beep();
    p.msgOK(kept.isEmpty() ? QStringLiteral("貼り付けの取り消し用ﾌｧｲﾙを置けないので、取り消しできません。") +
                                 keptUndoCause(p, err) + QStringLiteral("ﾌｧｲﾙは変わっていません。")
                           : keptUndoWords(kept) + QStringLiteral("もう一度選ぶと取り消します。"),
            title);
    return;
  }
  PasteUndo u;
  switch (openUndo(p, u)) {
    case UndoRead::Missing:
      p.msgOK(QStringLiteral("最近張り付け操作をした形跡はありません"), title);
      return;
    case UndoRead::NotOwn:
      beep();
      p.msgOK(QStringLiteral("貼り付け取り消し用のﾌｧｲﾙの名前 VOKCLip.bak をほかのﾌｧｲﾙが使っているので、取り消しできません。"),
              title);
      return;
    case UndoRead::OtherFile:
      beep();
      p.msgOK(QStringLiteral("最近の貼り付けは別のﾌｧｲﾙへのものなので、取り消しできません。"), title);
      return;
    case UndoRead::OtherLayout:
      beep();
      p.msgOK(QStringLiteral("貼り付けの後で項目の設定が変わったので、取り消しできません。"), title);
      return;
    case UndoRead::Damaged:
      beep();
      p.msgOK(QStringLiteral("貼り付け取り消し用のﾌｧｲﾙが壊れているので、取り消しできません。"), title);
      return;
    case UndoRead::Ok:
      break;
  }
  saveREC(p);
  if (!holdsThePaste(p, u)) {
    beep();
    p.msgOK(QStringLiteral("貼り付けた記録が今のﾌｧｲﾙと合わないので、取り消しできません。ﾌｧｲﾙは変わっていません。"), title);
    return;
  }
  RecordStore& s = p.store;
  BusyScope busy(p);
  p.progress->showWithoutStop(QStringLiteral("張り付け撤去中"));
  // Done only once on the disk. A failure leaves the undo file as it was,
  // and the rows already back are what a second undo writes again.
  int err = 0;
  const auto flushed = [&] {
    if (s.file1.flush()) return true;
    err = errno ? errno : EIO;
    return false;
  };
  const bool done = writeBack(p, u, s.recordCount(), true, err) == u.rows() && restoreEnd(p, u, err) && flushed();
  closeProgress(p);
  if (!done && (err == EACCES || err == EROFS || err == EPERM)) {
    tellWriteFailure(p, true);
  } else if (!done) {
    beep();
    p.msgOK(QStringLiteral("ﾌｧｲﾙの書き込みができませんでした。") + rewriteFailureCause(err) +
                QStringLiteral("貼り付けの取り消しは終わっていません。取り消し用ﾌｧｲﾙはそのままなので、もう一度選ぶと取り消しをやり直します。"),
            QStringLiteral("書き込みエラー"));
  }
  // The records the paste added went with it.
  placeCursor(p, s.curREC, RecordRule::WithNewRecord);
  finish(p);
}

}  // namespace vok
