#include "editing/EarlierUndo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "editing/Paste.h"
#include "platform/FdWrite.h"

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

struct Note {
  std::string pathLine;
  DataMark data;
  unsigned long long dev = 0, ino = 0;
};

bool parseNote(const std::string& text, Note& n) {
  const size_t a = text.find('\n'), b = text.find('\n', a + 1), c = text.find('\n', b + 1);
  if (a == std::string::npos || b == std::string::npos || c == std::string::npos) return false;
  if (text.compare(0, a, kNoteTag) != 0) return false;
  n.pathLine = text.substr(a + 1, b - a - 1);
  long long size = 0, from = 0, to = 0;
  unsigned long long sum = 0;
  int used = 0;
  const std::string marks = text.substr(b + 1);
  if (std::sscanf(marks.c_str(), "%lld %lld %lld %16llx %llu %llu%n", &size, &from, &to, &sum, &n.dev, &n.ino, &used) != 6)
    return false;
  if (n.pathLine.empty() || size < 0 || from < 0 || from > to || to > size) return false;
  n.data = DataMark{size, from, to, sum};
  return marks.compare(static_cast<size_t>(used), std::string::npos, "\n") == 0;
}

// A file this user made here as the program makes its own: a plain file, no
// link followed, that no one else may write.
bool ownFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// The data file the note names holds the noted bytes: the paste that wrote
// the note never reached it.
bool dataAsNoted(const Note& n) {
  const QByteArray path = QFile::encodeName(QUrl::fromPercentEncoding(QByteArray::fromStdString(n.pathLine)));
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  ByteSum sum;
  const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == n.data.size &&
                    sumBytes(fd, n.data.from, n.data.to, sum) && sum.value() == n.data.sum;
  ::close(fd);
  return same;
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
      note_(pasteWorkPath(p, QStringLiteral("note"))) {}

EarlierUndo::~EarlierUndo() { closeNote(!had_); }

void EarlierUndo::closeNote(bool remove) {
  if (noteFd_ < 0) return;
  // Removed while still locked, so that no start takes it for a killed run's.
  if (remove) QFile::remove(note_);
  ::close(noteFd_);
  noteFd_ = -1;
}

bool EarlierUndo::begin() {
  noteFd_ = ::open(QFile::encodeName(note_).constData(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (noteFd_ < 0) return false;
  if (::flock(noteFd_, LOCK_EX | LOCK_NB) == 0) return true;
  const int e = errno;
  closeNote(false);
  errno = e;
  return false;
}

bool EarlierUndo::setAside(std::string_view dataPathLine, const DataMark& data, dev_t newDev, ino_t newIno) {
  if (noteFd_ < 0) {
    errno = EBADF;
    return false;
  }
  char marks[128];
  std::snprintf(marks, sizeof marks, "%lld %lld %lld %016llx %llu %llu\n", static_cast<long long>(data.size),
                static_cast<long long>(data.from), static_cast<long long>(data.to),
                static_cast<unsigned long long>(data.sum), static_cast<unsigned long long>(newDev),
                static_cast<unsigned long long>(newIno));
  const std::string text = std::string(kNoteTag) + "\n" + std::string(dataPathLine) + "\n" + marks;
  if (!writeAll(noteFd_, text.data(), text.size())) return false;
  noted_ = true;
  newDev_ = newDev;
  newIno_ = newIno;
  if (::rename(QFile::encodeName(undo_).constData(), QFile::encodeName(aside_).constData()) == 0)
    had_ = true;
  else if (errno != ENOENT)
    return false;
  return true;
}

void EarlierUndo::drop() {
  if (had_) QFile::remove(aside_);
  had_ = false;
  closeNote(true);
}

void EarlierUndo::putBack() {
  const QByteArray undo = QFile::encodeName(undo_);
  if (had_) {
    // When it cannot go back, the note stays for the next start.
    if (::rename(QFile::encodeName(aside_).constData(), undo.constData()) != 0) return;
    had_ = false;
  } else if (noted_) {
    struct stat st {};
    if (::lstat(undo.constData(), &st) == 0 && st.st_dev == newDev_ && st.st_ino == newIno_) ::unlink(undo.constData());
  }
  closeNote(true);
}

bool ownPasteFile(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && ownFile(st);
}

void settleKilledPaste(const Program& p, long pid) {
  const QString base = pasteUndoPath(p) + u'.' + QString::number(pid) + u'.';
  const QByteArray notePath = QFile::encodeName(base + QStringLiteral("note.work"));
  const int fd = ::open(notePath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {}, named {};
  // A note still locked belongs to a run that goes on; one that lost its
  // name meanwhile was settled by another start.
  bool ours = ::fstat(fd, &st) == 0 && ownFile(st) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
              ::lstat(notePath.constData(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino;
  if (!ours) {
    ::close(fd);
    return;
  }
  std::string text;
  Note n;
  const bool noted = st.st_size < 65536 && readBytes(fd, 0, st.st_size, text) && parseNote(text, n);

  const QByteArray aside = QFile::encodeName(base + QStringLiteral("old.work"));
  const QByteArray undo = QFile::encodeName(pasteUndoPath(p));
  struct stat u {};
  if (noted && ownPasteFile(aside)) {
    // Only into a free name, or over the killed run's own new undo file,
    // and only while the data file is as that run found it.
    const bool nameFree = ::lstat(undo.constData(), &u) != 0 ? errno == ENOENT
                                                              : static_cast<unsigned long long>(u.st_dev) == n.dev &&
                                                                    static_cast<unsigned long long>(u.st_ino) == n.ino;
    if (nameFree && dataAsNoted(n)) ::rename(aside.constData(), undo.constData());
  }
  const QByteArray work = QFile::encodeName(base + QStringLiteral("work"));
  for (const QByteArray& f : {aside, work})
    if (ownPasteFile(f)) ::unlink(f.constData());
  ::unlink(notePath.constData());
  ::close(fd);
}

}  // namespace vok
