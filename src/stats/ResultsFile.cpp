#include "stats/ResultsFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/Clock.h"
#include "platform/FdWrite.h"
#include "platform/Codec.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

constexpr int kZone = 14;
const QString kTitle = QStringLiteral("結果ファイル");

std::function<int(size_t)>& faultHook() {
  static std::function<int(size_t)> hook;
  return hook;
}

QByteArray native(const QString& path) { return path.toLocal8Bit(); }

// A failed cut leaves no more than the failed write did.
bool cut(int fd, int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)) == 0; }
bool cutByName(const QByteArray& path, int64_t length) { return ::truncate(path.constData(), static_cast<off_t>(length)) == 0; }

// The work files of this process beside path (see the header).
QString journalPath(const QString& path) { return path + u'.' + QString::number(::getpid()) + QStringLiteral(".work"); }
QString newFilePath(const QString& path) {
  return path + u'.' + QString::number(::getpid()) + QStringLiteral(".new.work");
}

// What the user is told besides "not written".
QString cause(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("ディスクの空きが足りません。");
    case EFBIG:
      return QStringLiteral("ﾌｧｲﾙが大きくなりすぎました。");
    case EACCES:
    case EPERM:
    case EROFS:
      return QStringLiteral("書き込みが禁止されています。");
    default:
      return QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral("。");
  }
}

// A note of the results file's length and identity before an append.
std::string journalText(int64_t length, ino_t ino) {
  return std::to_string(length) + ' ' + std::to_string(static_cast<unsigned long long>(ino)) + '\n';
}

void undoTornAppend(const QString& path, const QString& journal) {
  QFile f(journal);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QList<QByteArray> parts = f.read(64).trimmed().split(' ');
  if (parts.size() != 2) return;
  bool okLen = false, okIno = false;
  const qint64 length = parts[0].toLongLong(&okLen);
  const qulonglong ino = parts[1].toULongLong(&okIno);
  struct stat st {};
  const QByteArray target = native(path);
  // Only the file the note was made for, and only ever shorter.
  if (!okLen || !okIno || length < 0 || ::stat(target.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<qulonglong>(st.st_ino) != ino || st.st_size <= length)
    return;
  if (cutByName(target, length)) {
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      syncFd(fd);
      ::close(fd);
    }
  }
}

}  // namespace

void setResultsWriteFaultHook(std::function<int(size_t)> hook) { faultHook() = std::move(hook); }

void repairResultsFile(const QString& path) {
  const QFileInfo fi(path);
  const QString name = fi.fileName() + u'.';
  const QDir folder = fi.absoluteDir();
  const QStringList found = folder.entryList({name + QStringLiteral("*.work")}, QDir::Files | QDir::Hidden);
  for (const QString& n : found) {
    QString mid = n.mid(name.size(), n.size() - name.size() - 5);
    const bool isNew = mid.endsWith(QStringLiteral(".new"));
    if (isNew) mid.chop(4);
    bool isNumber = false;
    const long pid = mid.toLong(&isNumber);
    if (!isNumber || pid <= 0) continue;  // not a name of ours
    // This process's own (a block being written now) and those of runs
    // still running stay.
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const QString work = folder.filePath(n);
    if (!isNew) undoTornAppend(path, work);
    QFile::remove(work);
  }
}

QString resultsFilePath(const QString& folder) {
  QString f = folder;
  if (f.endsWith(u'/')) f.chop(1);
  return f + QStringLiteral("/KEKKA.TXT");
}

ResultsFile::~ResultsFile() {
  if (fd_ >= 0) finish();
}

bool ResultsFile::open(const QString& path, bool fresh) {
  path_ = path;
  ok_ = true;
  column_ = 0;
  buf_.clear();
  oldLength_ = -1;
  work_.clear();
  journal_.clear();
  target_.clear();
  repairResultsFile(path);
  const QByteArray name = native(path);
  struct stat st {};
  const bool exists = ::stat(name.constData(), &st) == 0;
  int err = 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe: written as it stands.
    fd_ = ::open(name.constData(), O_WRONLY | O_CLOEXEC | (fresh ? O_TRUNC : O_APPEND));
    err = errno;
  } else if (fresh) {
    // Beside the file the name leads to, which it replaces when whole.
    target_ = exists ? QFileInfo(path).canonicalFilePath() : path;
    if (target_.isEmpty()) target_ = path;
    work_ = newFilePath(target_);
    const QByteArray w = native(work_);
    fd_ = ::open(w.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    err = errno;
    if (fd_ >= 0 && exists) ::fchmod(fd_, st.st_mode & 07777);
    if (fd_ < 0 && exists) {
      // A folder that takes no new file: the file itself, as it stands.
      work_.clear();
      fd_ = ::open(name.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      err = errno;
    }
  } else {
    fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    err = errno;
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      oldLength_ = st.st_size;
      // The note goes to the disk before the first byte of the block; a
      // folder that takes no note still gets the block, only without the
      // repair after a kill.
      journal_ = journalPath(path);
      const QByteArray j = native(journal_);
      const std::string text = journalText(oldLength_, st.st_ino);
      const int jfd = ::open(j.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      const bool noted = jfd >= 0 && writeAll(jfd, text.data(), text.size()) && syncFd(jfd);
      if (jfd >= 0) ::close(jfd);
      if (!noted) {
        ::unlink(j.constData());
        journal_.clear();
      }
    }
  }
  if (fd_ < 0) {
    ok_ = false;
    work_.clear();
    p_.msgOK(path + QStringLiteral(" を開けません。") + cause(err) + QStringLiteral("結果は書き込まれません。"), kTitle);
    return false;
  }
  return true;
}

void ResultsFile::fail(int err) {
  if (!ok_) return;
  ok_ = false;
  buf_.clear();
  // The space the block took is given back at once.
  if (fd_ >= 0 && oldLength_ >= 0)
    cut(fd_, oldLength_);
  else if (fd_ >= 0 && !work_.isEmpty())
    cut(fd_, 0);
  // Only a plain file written beside or noted before is sure to be as it was.
  const bool kept = oldLength_ >= 0 || !work_.isEmpty();
  p_.msgOK(path_ + QStringLiteral(" に書き込めません。") + cause(err ? err : EIO) +
               QStringLiteral("結果は書き込まれません。") +
               (kept ? QStringLiteral("元の結果ﾌｧｲﾙはそのままです。") : QString()),
           kTitle);
}

bool ResultsFile::flush() {
  size_t done = 0;
  while (ok_ && done < buf_.size()) {
    if (faultHook()) {
      if (const int e = faultHook()(buf_.size() - done)) {
        fail(e);
        break;
      }
    }
    const ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : EIO);
      break;
    }
    done += static_cast<size_t>(n);
  }
  buf_.clear();
  return ok_;
}

void ResultsFile::put(const Bytes& b) {
  if (fd_ < 0 || !ok_) return;
  buf_ += b;
  for (char c : b) column_ = c == '\n' ? 0 : column_ + 1;
  if (buf_.size() >= 1 << 16) flush();
}

void ResultsFile::print(std::initializer_list<Item> items) {
  bool open = false;  // the statement ends with a separator
  for (const Item& it : items) {
    open = false;
    switch (it.kind) {
      case Item::Text:
        put(textToSjis(it.text));
        break;
      case Item::Number:
        put(textToSjis(numText(it.value) + u' '));
        break;
      case Item::Single:
        put(textToSjis(numText(static_cast<double>(static_cast<float>(it.value)), 7) + u' '));
        break;
      case Item::Semi:
        open = true;
        break;
      case Item::Comma:
        put(Bytes(static_cast<size_t>((column_ / kZone + 1) * kZone - column_), ' '));
        open = true;
        break;
    }
  }
  if (!open) put("\r\n");
}

void ResultsFile::dateTimeLine() {
  const QDateTime now = localNow();
  print({text(now.date().toString(QStringLiteral("MM-dd-yyyy"))), comma(),
         text(now.time().toString(QStringLiteral("HH:mm:ss")))});
}

void ResultsFile::head(const QString& title, const QString& dataPath) {
  line(title);
  line(QStringLiteral("ﾌｧｲﾙ名:") + dataPath);
  dateTimeLine();
}

void ResultsFile::trailer(int64_t first, int64_t last) {
  line(QStringLiteral("9999"));
  print({text(QStringLiteral("RECORD")), num(static_cast<double>(first)), text(QStringLiteral("-")),
         num(static_cast<double>(last))});
}

bool ResultsFile::close() {
  if (fd_ < 0) return false;
  return finish();
}

// The block on the disk whole, or the file as it was: the new file takes
// the old one's name only now, and the note of an append goes only now.
bool ResultsFile::finish() {
  flush();
  const bool durable = oldLength_ >= 0 || !work_.isEmpty();
  if (ok_ && durable && !syncFd(fd_)) fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) fail(errno);
  if (!work_.isEmpty()) {
    const QByteArray w = native(work_), t = native(target_);
    if (ok_ && ::rename(w.constData(), t.constData()) != 0) fail(errno);
    if (!ok_) ::unlink(w.constData());
    work_.clear();
  }
  if (!ok_ && oldLength_ >= 0) {
    // Closed before the cut could be made: cut now, by name.
    const QByteArray t = native(path_);
    struct stat st {};
    if (::stat(t.constData(), &st) == 0 && st.st_size > oldLength_) cutByName(t, oldLength_);
  }
  if (!journal_.isEmpty()) {
    const QByteArray j = native(journal_);
    ::unlink(j.constData());
    journal_.clear();
  }
  oldLength_ = -1;
  return ok_;
}

}  // namespace vok
