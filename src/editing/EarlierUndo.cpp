#include "editing/EarlierUndo.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "editing/Paste.h"
#include "editing/PasteUndo.h"
#include "platform/FdWrite.h"
#include "platform/FileSharing.h"

namespace vok {
namespace {

constexpr uint64_t kP1 = 0x9e3779b185ebca87ULL, kP2 = 0xc2b2ae3d27d4eb4fULL, kP3 = 0x165667b19e3779f9ULL;

uint64_t rotl(uint64_t v, int r) { return v << r | v >> (64 - r); }

uint64_t word(const unsigned char* at) {
  uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

bool eachPiece(int fd, int64_t from, int64_t to, const std::function<void(std::string_view)>& take) {
  std::string buf(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(to - from, 0), int64_t{1} << 20)), '\0');
  while (from < to) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(to - from, static_cast<int64_t>(buf.size())));
    const ssize_t r = ::pread(fd, buf.data(), want, static_cast<off_t>(from));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (r == 0) errno = EIO;
      return false;
    }
    take(std::string_view(buf.data(), static_cast<size_t>(r)));
    from += r;
  }
  return true;
}

const char kNoteTag[] = "vok-paste-note 1";
// The note from the moment it takes its name until its marks are written
// over it: no full note is ever read as this, however it is cut.
const char kBegunNote[] = "vok-paste-note 1\nbegun\n";
// The last line the earlier build added to a note.
const char kCommittedTag[] = "committed";

struct Note {
  std::string pathLine;
  DataMark data;
  unsigned long long dev = 0, ino = 0;
  bool hasUndo = false;
  UndoMark undo;
};

// The note's lines: its tag, the data file's path line (a percent-encoded
// absolute path, never "begun"), the marks of the data file as found and of
// the new undo file, and for a paste that replaces the data file, what its
// undo file holds. Each line ends with '\n'.
// The earlier build wrote that last line as the new data file's size and
// sum before the undo file's, and added "committed" once the paste stood;
// the data file tells as much, so that they are read for the undo file's
// marks alone.
bool parseNote(const std::string& text, Note& n) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
  if (at != text.size() || lines.size() < 3 || lines.size() > 5 || lines[0] != kNoteTag) return false;
  n.pathLine = lines[1];
  long long size = 0, from = 0, to = 0;
  unsigned long long sum = 0;
  int used = -1;
  if (std::sscanf(lines[2].c_str(), "%lld %lld %lld %16llx %llu %llu%n", &size, &from, &to, &sum, &n.dev, &n.ino,
                  &used) != 6 ||
      static_cast<size_t>(used) != lines[2].size())
    return false;
  if (n.pathLine.empty() || size < 0 || from < 0 || from > to || to > size) return false;
  n.data = DataMark{size, from, to, sum};
  if (lines.size() == 3) return true;
  long long undoSize = 0, dataSize = 0;
  unsigned long long undoSum = 0, dataSum = 0;
  used = -1;
  const bool earlier =
      std::sscanf(lines[3].c_str(), "%lld %16llx %lld %16llx%n", &dataSize, &dataSum, &undoSize, &undoSum, &used) ==
          4 &&
      static_cast<size_t>(used) == lines[3].size() && dataSize >= 0;
  if (!earlier) {
    used = -1;
    if (std::sscanf(lines[3].c_str(), "%lld %16llx%n", &undoSize, &undoSum, &used) != 2 ||
        static_cast<size_t>(used) != lines[3].size())
      return false;
  }
  if (undoSize < 0 || (lines.size() == 5 && (!earlier || lines[4] != kCommittedTag))) return false;
  n.hasUndo = true;
  n.undo = UndoMark{undoSize, undoSum};
  return true;
}

// A file this user made here as the program makes its own: a plain file, no
// link followed, that no one else may write.
bool ownFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// The data file the note names holds the bytes of mark.
bool dataAsNoted(const Note& n, const DataMark& mark) {
  const QByteArray path = QFile::encodeName(QUrl::fromPercentEncoding(QByteArray::fromStdString(n.pathLine)));
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  ByteSum sum;
  const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == mark.size &&
                    sumBytes(fd, mark.from, mark.to, sum) && sum.value() == mark.sum;
  ::close(fd);
  return same;
}

// The killed run's new undo file, whole as the run wrote it.
bool undoAsNoted(const Note& n, const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  ByteSum sum;
  const bool same = ::fstat(fd, &st) == 0 && ownFile(st) && static_cast<unsigned long long>(st.st_dev) == n.dev &&
                    static_cast<unsigned long long>(st.st_ino) == n.ino && st.st_size == n.undo.size &&
                    sumBytes(fd, 0, st.st_size, sum) && sum.value() == n.undo.sum;
  ::close(fd);
  return same;
}

// err, unless what holds path now is no file of this user's as the program
// makes it: then held.
int heldOr(const QByteArray& path, int err, int held) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && !ownFile(st) ? held : err;
}

std::function<void()>& stepHook() {
  static std::function<void()> hook;
  return hook;
}

std::function<int()>& freeNameFaultHook() {
  static std::function<int()> hook;
  return hook;
}

}  // namespace

void ByteSum::stripe(const unsigned char* at) {
  for (int k = 0; k < 4; ++k) lane_[k] = rotl(lane_[k] + word(at + 8 * k) * kP2, 31) * kP1;
}

void ByteSum::add(std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  length_ += n;
  if (partLen_ > 0) {
    const size_t k = std::min(n, sizeof part_ - partLen_);
    std::memcpy(part_ + partLen_, at, k);
    partLen_ += k;
    at += k;
    n -= k;
    if (partLen_ < sizeof part_) return;
    stripe(part_);
    partLen_ = 0;
  }
  for (; n >= sizeof part_; at += sizeof part_, n -= sizeof part_) stripe(at);
  std::memcpy(part_, at, n);
  partLen_ = n;
}

uint64_t ByteSum::value() const {
  uint64_t h = rotl(lane_[0], 1) + rotl(lane_[1], 7) + rotl(lane_[2], 12) + rotl(lane_[3], 18);
  for (uint64_t l : lane_) h = (h ^ rotl(l * kP2, 31) * kP1) * kP1 + kP3;
  h += length_;
  for (size_t k = 0; k < partLen_; ++k) h = rotl(h ^ static_cast<uint64_t>(part_[k]) * kP3, 11) * kP1;
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  return h ^ h >> 32;
}

bool sumBytes(int fd, int64_t from, int64_t to, ByteSum& sum) {
  return eachPiece(fd, from, to, [&](std::string_view b) { sum.add(b); });
}

bool readBytes(int fd, int64_t from, int64_t to, std::string& out) {
  out.clear();
  return eachPiece(fd, from, to, [&](std::string_view b) { out += b; });
}

EarlierUndo::EarlierUndo(const Program& p)
    : undo_(pasteUndoPath(p)),
      aside_(pasteWorkPath(p, QStringLiteral("old"))),
      note_(pasteWorkPath(p, QStringLiteral("note"))),
      freshNote_(pasteWorkPath(p, QStringLiteral("note.new"))) {}

EarlierUndo::~EarlierUndo() { closeNote(!had_); }

void EarlierUndo::closeNote(bool remove) {
  if (noteFd_ < 0) return;
  // Removed while still locked, so that no start takes it for a killed run's.
  if (remove) {
    pasteStep();
    QFile::remove(note_);
  }
  ::close(noteFd_);
  noteFd_ = -1;
}

bool EarlierUndo::begin() {
  // Made anew (never into a file already under the name, which someone may
  // hold open), locked and saying "begun" on the disk under a name of its
  // own first: a start that comes upon the note finds it locked from the
  // first moment, and a note under its name is never empty but for a fault.
  const QByteArray fresh = QFile::encodeName(freshNote_), note = QFile::encodeName(note_);
  noteFd_ = makePasteFile(fresh, O_RDWR, kFreshNoteNameHeld);
  if (noteFd_ < 0) return false;
  pasteStep();
  if (::flock(noteFd_, LOCK_EX | LOCK_NB) == 0 && writeAll(noteFd_, kBegunNote, sizeof kBegunNote - 1) &&
      syncFd(noteFd_)) {
    pasteStep();
    if (::rename(fresh.constData(), note.constData()) == 0) {
      if (syncFolderOf(fresh.constData())) return true;
      const int e = errno;
      closeNote(true);
      errno = e;
      return false;
    }
    errno = heldOr(note, errno, kNoteNameHeld);
  }
  const int e = errno;
  ::unlink(fresh.constData());
  closeNote(false);
  errno = e;
  return false;
}

bool EarlierUndo::setAside(std::string_view dataPathLine, const DataMark& data, dev_t newDev, ino_t newIno,
                           const UndoMark* undo) {
  if (noteFd_ < 0) {
    errno = EBADF;
    return false;
  }
  char marks[128];
  std::snprintf(marks, sizeof marks, "%lld %lld %lld %016llx %llu %llu\n", static_cast<long long>(data.size),
                static_cast<long long>(data.from), static_cast<long long>(data.to),
                static_cast<unsigned long long>(data.sum), static_cast<unsigned long long>(newDev),
                static_cast<unsigned long long>(newIno));
  // Appended piece by piece: g++ 12 warns, wrongly, of a chain of + here.
  std::string text(kNoteTag);
  text.append("\n").append(dataPathLine).append("\n").append(marks);
  if (undo) {
    std::snprintf(marks, sizeof marks, "%lld %016llx\n", static_cast<long long>(undo->size),
                  static_cast<unsigned long long>(undo->sum));
    text += marks;
  }
  pasteStep();
  // Over "begun", which is shorter than any note, and on the disk before
  // anything moves.
  if (::lseek(noteFd_, 0, SEEK_SET) != 0 || !writeAll(noteFd_, text.data(), text.size()) || !syncFd(noteFd_))
    return false;
  noted_ = true;
  newDev_ = newDev;
  newIno_ = newIno;
  pasteStep();
  const QByteArray undoName = QFile::encodeName(undo_), aside = QFile::encodeName(aside_);
  if (::rename(undoName.constData(), aside.constData()) == 0) {
    had_ = true;
    return syncFolderOf(undoName.constData());
  }
  if (errno == ENOENT) return true;
  // Another user's file under either name, in a folder that keeps it there:
  // the name is taken, whatever the folder allows.
  errno = heldOr(undoName, heldOr(aside, errno, kAsideNameHeld), EEXIST);
  return false;
}

void EarlierUndo::drop(bool undoPlaced, bool dataNamed) {
  // The data file's new name may yet be lost to a power cut, and with it
  // the paste: the earlier undo file is kept until the next settling finds
  // which data file stands.
  if (had_ && dataNamed) {
    pasteStep();
    QFile::remove(aside_);
    had_ = false;
  }
  closeNote(undoPlaced && !had_);
}

void EarlierUndo::putBack() {
  const QByteArray undo = QFile::encodeName(undo_);
  if (had_) {
    // When it cannot go back, the note stays for the next start.
    pasteStep();
    if (::rename(QFile::encodeName(aside_).constData(), undo.constData()) != 0) return;
    had_ = false;
    // The note goes only once the name is back on the disk.
    if (!syncFolderOf(undo.constData())) {
      closeNote(false);
      return;
    }
  } else if (noted_) {
    struct stat st {};
    if (::lstat(undo.constData(), &st) == 0 && st.st_dev == newDev_ && st.st_ino == newIno_) {
      pasteStep();
      ::unlink(undo.constData());
    }
  }
  closeNote(true);
}

bool ownPasteFile(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && ownFile(st);
}

bool heldWorkName(int err, QString& kind) {
  switch (err) {
    case kNoteNameHeld:
      kind = QStringLiteral("note");
      return true;
    case kFreshNoteNameHeld:
      kind = QStringLiteral("note.new");
      return true;
    case kAsideNameHeld:
      kind = QStringLiteral("old");
      return true;
    case kWorkNameHeld:
      kind = QString();
      return true;
    default:
      return false;
  }
}

int makePasteFile(const QByteArray& path, int flags, int held) {
  ::unlink(path.constData());
  const int fd = ::open(path.constData(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
  if (fd < 0 && errno == EEXIST) errno = held;
  return fd;
}

int openOwnPasteFile(const QByteArray& path) {
  // Looked at before it is opened: a pipe or a device is never opened.
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return -1;
  if (!ownFile(st)) {
    errno = EEXIST;
    return -1;
  }
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) errno = EEXIST;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !ownFile(st)) {
    ::close(fd);
    errno = EEXIST;
    return -1;
  }
  return fd;
}

bool renameToFreeName(const QByteArray& from, const QByteArray& to) {
  if (const auto& hook = freeNameFaultHook())
    if (const int e = hook()) {
      errno = e;
      return false;
    }
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a link takes only a free name.
  if (::link(from.constData(), to.constData()) != 0) return false;
  ::unlink(from.constData());
  return true;
}

void setPasteStepHook(std::function<void()> hook) { stepHook() = std::move(hook); }

void setFreeNameRenameFaultHook(std::function<int()> hook) { freeNameFaultHook() = std::move(hook); }

void pasteStep() {
  if (const auto& hook = stepHook()) hook();
}

namespace {

// The head of an undo file is read up to this: its path and layout lines,
// and the bytes past the last whole record, fit many times over.
constexpr int64_t kUndoHeadBytes = int64_t{1} << 20;

// What a write cut short left at the end of a killed overwrite's undo file
// goes: the row it was writing. The rows of a batch are on the disk before
// any of its records is written, so that no record of that row was. False
// with errno set.
bool cutTornRow(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  std::string head;
  bool ok = ::fstat(fd, &st) == 0 && readBytes(fd, 0, std::min<int64_t>(st.st_size, kUndoHeadBytes), head);
  if (ok) {
    const int64_t whole = PasteUndo::wholeLength(head, st.st_size);
    if (whole >= 0 && whole < st.st_size) ok = ::ftruncate(fd, static_cast<off_t>(whole)) == 0 && syncFd(fd);
  }
  const int e = errno;
  ::close(fd);
  errno = e;
  return ok;
}

// The files of a run whose note cannot be read, each under a name that
// says what it is and that no settling takes for a work file: the aside
// copy (the undo file of the paste before that run) as
// "VOKCLip.bak.<n>.earlier", the run's new undo file as
// "VOKCLip.bak.<n>.unfinished", n the file's own inode number, which no
// other file of the folder has; then the note itself, as
// "VOKCLip.bak.<n>.note". Their names go into kept; kPasteNoteUnreadable, or why a file could not be set aside (the
// note then stays).
int keepUnread(const Program& p, const QByteArray& aside, const QByteArray& work, const QByteArray& note,
               QStringList& kept) {
  const QString undo = pasteUndoPath(p);
  for (const auto& [from, what] : {std::pair{aside, "earlier"}, std::pair{work, "unfinished"}}) {
    struct stat st {};
    if (from.isEmpty() || ::lstat(from.constData(), &st) != 0 || !ownFile(st)) continue;
    const QString to = undo + u'.' + QString::number(static_cast<unsigned long long>(st.st_ino)) + u'.' +
                       QLatin1String(what);
    pasteStep();
    if (!renameToFreeName(from, QFile::encodeName(to))) return errno;
    kept << QFileInfo(to).fileName();
  }
  // The note stays beside them, as it is, under a name of its own: what it
  // still holds may tell the user which paste it was.
  struct stat st {};
  if (::lstat(note.constData(), &st) == 0 && ownFile(st)) {
    const QString to = undo + u'.' + QString::number(static_cast<unsigned long long>(st.st_ino)) + QStringLiteral(".note");
    pasteStep();
    if (!renameToFreeName(note, QFile::encodeName(to))) return errno;
    kept << QFileInfo(to).fileName();
  }
  if (!syncFolderOf(QFile::encodeName(undo).constData())) return errno;
  return kPasteNoteUnreadable;
}

}  // namespace

int settleKilledPaste(const Program& p, long pid, QStringList* kept) {
  const QString base = pasteUndoPath(p) + u'.' + QString::number(pid) + u'.';
  const QByteArray notePath = QFile::encodeName(base + QStringLiteral("note.work"));
  // Anything but this user's own note, as the program makes it, is no run
  // of this user's: it is not touched, and never stands in the way.
  const int fd = ::open(notePath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    return e == ENOENT || !ownPasteFile(notePath) ? 0 : e;
  }
  struct stat st {}, named {};
  if (::fstat(fd, &st) != 0 || !ownFile(st)) {
    ::close(fd);
    return 0;
  }
  // A note still locked belongs to a run that goes on; one that lost its
  // name meanwhile was settled by another start.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::lstat(notePath.constData(), &named) != 0 ||
      named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
    ::close(fd);
    return ::lstat(notePath.constData(), &named) != 0 && errno == ENOENT ? 0 : EBUSY;
  }
  std::string text;
  Note n;
  const bool read = st.st_size < 65536 && readBytes(fd, 0, st.st_size, text);
  const bool begun = read && text == kBegunNote;
  const bool noted = read && !begun && parseNote(text, n);

  const QByteArray aside = QFile::encodeName(base + QStringLiteral("old.work"));
  const QByteArray work = QFile::encodeName(base + QStringLiteral("work"));
  const QByteArray undo = QFile::encodeName(pasteUndoPath(p));
  // A note that cannot be read (empty, cut short, of any length) says
  // nothing of the files beside it, and either may be the only undo there
  // is: all stay, set aside under their own names where the user hears of
  // it (kept). One that still says "begun" is a run that ended before its
  // marks, which go to the disk before anything moves: it set nothing aside
  // and never reached the data file, and its new undo file goes.
  if (!noted && (ownPasteFile(aside) || (!begun && ownPasteFile(work)))) {
    const int err = kept ? keepUnread(p, aside, begun ? QByteArray() : work, notePath, *kept) : kPasteNoteUnreadable;
    ::close(fd);
    return err;
  }
  // A rename that fails leaves everything, note and all, for a later start:
  // the file it would have put in place may be the only copy of an undo.
  // So does a name held by anything but this user's own undo file of a
  // later paste (a folder, another user's file, a link, a pipe): the undo
  // waits for its name.
  bool moved = true, renamed = false;
  int err = 0;
  if (noted) {
    struct stat u {};
    const bool named = ::lstat(undo.constData(), &u) == 0;
    const int nameErr = named ? EEXIST : errno;
    const bool nameFree = nameErr == ENOENT;
    const bool heldByRun = named && static_cast<unsigned long long>(u.st_dev) == n.dev &&
                           static_cast<unsigned long long>(u.st_ino) == n.ino;
    const bool waits = !nameFree && !heldByRun && !(named && ownFile(u));
    const bool asFound = dataAsNoted(n, n.data);
    if (ownPasteFile(aside) && asFound) {
      // The run never reached the data file: the earlier undo goes back,
      // only into a free name or over the run's own new undo file.
      if (nameFree || heldByRun) {
        moved = renamed = ::rename(aside.constData(), undo.constData()) == 0;
        err = moved ? 0 : errno;
      } else if (waits) {
        moved = false;
        err = nameErr;
      }
    } else if (!n.hasUndo && !asFound && heldByRun) {
      // The run's rows reached the data file, and its undo file, in place
      // before them, takes them off; not before its last row is whole.
      moved = cutTornRow(undo);
      err = moved ? 0 : errno;
    } else if (n.hasUndo && !asFound && undoAsNoted(n, work)) {
      // The data file is no longer as the run found it: the run's new data
      // file took its place (and may have been edited since), or something
      // else did. The run's new undo file, whole, takes its own name now;
      // the undo takes off only a paste the data file holds.
      if (nameFree) {
        moved = renamed = renameToFreeName(work, undo);
        err = moved ? 0 : errno;
      } else if (waits) {
        moved = false;
        err = nameErr;
      }
    }
  }
  // The run's files go only once the name they gave is on the disk.
  if (renamed && !syncFolderOf(undo.constData())) {
    moved = false;
    err = errno;
  }
  if (moved) {
    for (const QByteArray& f : {aside, work})
      if (ownPasteFile(f)) ::unlink(f.constData());
    ::unlink(notePath.constData());
  }
  ::close(fd);
  return err;
}

}  // namespace vok
