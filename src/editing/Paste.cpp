#include "editing/Paste.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "editing/ClipFile.h"
#include "editing/PasteUndo.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/FdWrite.h"
#include "speech/ProgressPort.h"
#include "speech/Talk.h"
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

// Writes the undo file one row at a time, each row handed to the system
// before the record it belongs to is written.
class UndoWriter {
 public:
  ~UndoWriter() { close(); }
  bool begin(const Program& p, int64_t first) { return begin(p, first, pasteUndoPath(p)); }
  bool begin(const Program& p, int64_t first, const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    fd_ = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return fail();
    Bytes head = PasteUndo::numLine(first) + PasteUndo::numLine(p.store.recLen) + "\"" + pathLine(p) + "\"\r\n\"" + layoutLine(p) + "\"\r\n";
    return writeAll(fd_, head.data(), head.size()) || fail();
  }
  // oldText: what the undo writes back; record: the whole record the paste
  // writes there.
  bool add(std::string_view oldText, std::string_view record) {
    line_ = PasteUndo::rowLine(oldText, pastedRowSum(record));
    return writeAll(fd_, line_.data(), line_.size()) || fail();
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Flushed to disk and closed: false on an error.
  bool sync() {
    const bool ok = fd_ >= 0 && syncFd(fd_);
    if (!ok) fail();
    close();
    return ok;
  }
  int error() const { return err_; }

 private:
  bool fail() {
    err_ = errno ? errno : EIO;
    return false;
  }
  int fd_ = -1;
  int err_ = 0;
  Bytes line_;
};

// ---- The one reader of the undo file ----

UndoRead openUndo(const Program& p, PasteUndo& u) {
  QFile f(pasteUndoPath(p));
  if (!f.open(QIODevice::ReadOnly)) return UndoRead::Missing;
  return u.parse(f.readAll().toStdString(), undoTarget(p));
}

// True when every row of the undo file holds what the paste wrote there, or
// already what the undo would write back: only then is the file the one the
// paste was made for. An undo file beside a data file that never received
// its paste (a paste killed before its commit) or whose pasted records
// changed since fails here.
bool holdsThePaste(Program& p, const PasteUndo& u) {
  RecordStore& s = p.store;
  const size_t recLen = static_cast<size_t>(256 * s.recClass);
  if (u.rows() == 0) return true;
  if (u.first() + u.rows() - 1 > s.recordCount()) return false;
  RecordReader rd(s.file1, static_cast<int>(recLen), u.first());
  Bytes undone;
  for (int64_t k = 0; k < u.rows(); ++k) {
    const char* rec = rd.next();
    if (!rec) return false;
    const std::string_view now(rec, recLen);
    if (pastedRowSum(now) == u.sum(k)) continue;
    undone.assign(u.row(k));
    undone.resize(recLen - 2, ' ');
    undone += "\r\n";
    if (now != undone) return false;
  }
  return true;
}

// Writes the rows of the undo file back. An undo never lengthens the file:
// a row whose record is no longer there is passed over. quiet: a failure
// was already reported, so the writes report nothing more. False when a
// write failed.
bool writeBack(Program& p, const PasteUndo& u, bool quiet) {
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  const size_t text = static_cast<size_t>(s.recLen - 2);
  const int64_t count = s.recordCount();
  Bytes row;
  for (int64_t k = 0; k < u.rows(); ++k) {
    const int64_t t = u.first() + k;
    if (t > count) break;
    // Nothing can stop an undo; the event loop only keeps the windows alive.
    if (k % 256 == 255) p.processEvents();
    row.assign(u.row(k));
    row.resize(text, ' ');
    row += "\r\n";
    const bool ok = quiet ? s.file1.writeBlock(t, s.recLen, row) : putREC(p, t, row);
    if (!ok) return false;
  }
  return true;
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
// replaces the last one only just before the new data file is put in place.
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
  UndoWriter undo;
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
  bool ok = (undo.begin(p, split + 1, undoWork) || failed(undo.error())) && (rw.begin() || failed(rw.error())) &&
            copy(1, split) && clipRows() && copy(split + 1, n) &&
            (appendTail(rw, s.file1, s.recLen) || failed(rw.error()));
  if (ok) ok = undo.sync() || failed(undo.error());
  // The last paste's undo file goes aside before the data file is replaced,
  // and the new one takes its place only after: a kill at any moment leaves
  // no undo file beside a data file that lacks its paste. The old one comes
  // back when the new data file does not get there.
  const QString undoOld = pasteWorkPath(p, QStringLiteral("old"));
  QFile::remove(undoOld);
  const bool hadUndo = QFile::exists(undoPath);
  if (ok && hadUndo) ok = QFile::rename(undoPath, undoOld) || failed(EIO);
  if (ok && !rw.commit()) {
    if (hadUndo) QFile::rename(undoOld, undoPath);
    ok = failed(rw.error());
  }
  // The paste stands even when its undo file cannot follow it.
  if (ok) QFile::rename(undoWork, undoPath);
  undo.close();
  QFile::remove(undoWork);
  QFile::remove(undoOld);
  if (!ok) rw.abandon();
  closeProgress(p);
  if (ok) reopenFile1(p);
  if (end == End::Failed) reportRewriteFailure(p, err);
  finish(p);
  p.views->gridLayout();
  if (ok) talkActive(p, numText(static_cast<long long>(clip.rows)) + QStringLiteral("業挿入されました。"));
}

void paste(Program& p, PasteKind kind) {
  if (!mayStartWholeFileOp(p)) return;
  if (!checkWritable(p)) return;
  RecordStore& s = p.store;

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

  // A cell committed into the current record is in the file before the
  // records are read.
  saveREC(p);
  if (kind == PasteKind::Insert) {
    insertRows(p, clip);
    return;
  }

  BusyScope busy(p);
  const int64_t first = s.curREC;
  const int startItem = s.curItem;
  const int itemCount = s.layout.itemCount;
  s.recLen = 256 * s.recClass;
  const size_t text = static_cast<size_t>(s.recLen - 2);
  const size_t width = std::min(undoWidth(p), text);

  UndoWriter undo;
  if (!undo.begin(p, first)) {
    reportRewriteFailure(p, undo.error());
    finish(p);
    return;
  }
  showProgress(p, kind == PasteKind::Over ? QStringLiteral("上書き張り付け作業中") : QStringLiteral("挿入張り付け作業中"));
  StepProgress progress(p, clip.rows);
  enum class End { Done, Stopped, Failed } end = End::Done;
  bool reported = false;
  int err = 0;
  Bytes row, oldText;
  for (int64_t i = 1; i <= clip.rows; ++i) {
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
    // The undo row goes to the system before the record it belongs to.
    if (!undo.add(oldText, row)) {
      end = End::Failed;
      err = undo.error();
      break;
    }
    if (!putREC(p, t, row)) {
      end = End::Failed;
      reported = true;  // the write reported it
      break;
    }
  }
  undo.close();
  closeProgress(p);

  if (end != End::Done) {
    // The rows already written are put back, without a question; the
    // failure that ended the paste is reported once.
    PasteUndo u;
    const bool readable = openUndo(p, u) == UndoRead::Ok;
    if (readable) writeBack(p, u, reported);
    if (!reported && (end == End::Failed || !readable)) reportRewriteFailure(p, err);
  }
  finish(p);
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

void removeLeftoverPasteWork(const Program& p) {
  const QByteArray folder = QFile::encodeName(p.appDir.isEmpty() ? QStringLiteral("./") : p.appDir);
  const std::string prefix = "VOKCLip.bak.";
  DIR* d = ::opendir(folder.constData());
  if (!d) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.rfind(prefix, 0) != 0) continue;
    const bool work = n.size() > 5 && n.compare(n.size() - 5, 5, ".work") == 0;
    // The name an earlier version gave the aside copy.
    if (!work && n != prefix + "old") continue;
    const char* at = n.c_str() + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(at, &end, 10);
    if (end != at && *end == '.' && pid > 0) {
      if (pid == ::getpid()) continue;
      if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
    }
    stale.push_back(folder.toStdString() + n);
  }
  ::closedir(d);
  for (const std::string& f : stale) ::unlink(f.c_str());
}

void pasteOver(Program& p) { paste(p, PasteKind::Over); }

void pasteIns(Program& p) { paste(p, PasteKind::Insert); }

void undoPaste(Program& p) {
  if (!mayStartWholeFileOp(p)) return;
  if (!checkWritable(p)) return;
  if (p.msgOKCAN(QStringLiteral("いちばん最近の貼り付け操作を取り消し,以前の状態に戻します"),
                 QStringLiteral(".張り付けの取り消し")) != 1)
    return;
  PasteUndo u;
  const QString title = QStringLiteral("張付け操作");
  switch (openUndo(p, u)) {
    case UndoRead::Missing:
      p.msgOK(QStringLiteral("最近張り付け操作をした形跡はありません"), title);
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
  BusyScope busy(p);
  p.progress->showWithoutStop(QStringLiteral("張り付け撤去中"));
  writeBack(p, u, false);  // a failed write is reported by the write
  closeProgress(p);
  finish(p);
}

}  // namespace vok
