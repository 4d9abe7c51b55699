#include "stats/ResultsFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/FdWrite.h"
#include "platform/FileCause.h"
#include "platform/FileSharing.h"
#include "platform/PlainFile.h"
#include "platform/WriteProtect.h"
#include "speech/ProgressPort.h"
#include "store/RecFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

constexpr int kZone = 14;
const QString kTitle = QStringLiteral("結果ファイル");

std::function<int(size_t)>& faultHook() {
  static std::function<int(size_t)> hook;
  return hook;
}

std::function<void()>& pieceHook() {
  static std::function<void()> hook;
  return hook;
}

std::function<QByteArray()>& workNameHook() {
  static std::function<QByteArray()> hook;
  return hook;
}

int64_t& shownBoundHook() {
  static int64_t bound = 0;
  return bound;
}

int64_t mostShown() { return shownBoundHook() > 0 ? shownBoundHook() : kMostShownResults; }

QByteArray native(const QString& path) { return path.toLocal8Bit(); }

// A failed cut leaves no more than the failed write did.
bool cut(int fd, int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)) == 0; }

int lockFd(int fd, int how) {
  int r = 0;
  while ((r = ::flock(fd, how)) != 0 && errno == EINTR) {
  }
  return r;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The name still leads to the open file fd (not removed and made anew).
bool stillNamed(int fd, const QByteArray& name) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::lstat(name.constData(), &b) == 0 && sameFile(a, b);
}

// Eight hex digits that no one can foresee.
QByteArray randomPart() {
  if (workNameHook()) return workNameHook()();
  uint32_t v = 0;
  if (::getrandom(&v, sizeof v, 0) != static_cast<ssize_t>(sizeof v)) {
    // Only foreseeable: the exclusive creation still never takes over a
    // name that is there.
    static uint32_t counter = 0;
    v = static_cast<uint32_t>(::getpid()) * 2654435761u ^
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ ++counter;
  }
  return QByteArray::number(v, 16).rightJustified(8, '0');
}

// A work file of this process beside path (see the header).
QByteArray workName(const QByteArray& path, const char* kind) {
  return path + '.' + QByteArray::number(::getpid()) + '.' + randomPart() + kind;
}

// Makes a work file beside path under a name that was free, put in name,
// and takes its lock; -1 when no name was free or the folder takes no file
// (errno tells which).
int createWorkFile(const QByteArray& path, const char* kind, mode_t mode, QByteArray& name) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    name = workName(path, kind);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    // Where the file system keeps no locks the file stays unlocked: no
    // repair there can take it either.
    if (lockFd(fd, LOCK_EX) != 0 || stillNamed(fd, name)) return fd;
    // A repair took the empty file for a leftover before the lock: anew.
    ::close(fd);
    errno = EEXIST;
  }
  if (errno == EEXIST) errno = kNoWorkName;
  name.clear();
  return -1;
}

// What the user is told besides "not written": the cause and, for what
// was found under the name or a file too large to read whole, how the user
// can go on.
QString cause(int err, FileUse use = FileUse::Writing) {
  if (err == kFileTooLarge) return fileCause(err, use) + resultsNewFileWords();
  return use == FileUse::Writing ? writeFailureCause(err, resultsNewFileWords()) : fileCause(err, use);
}

// The first line of a note; a note without it (an earlier version's) is
// never acted on. The mark follows it: '-' while the block is being
// written, '+' once it is whole in the file.
constexpr std::string_view kNoteMagic = "vokcalc results note 2\n";
constexpr char kBlockOpen = '-', kBlockWhole = '+';

std::string noteHead(int64_t length, const struct stat& file) {
  return std::string(kNoteMagic) + kBlockOpen + '\n' + std::to_string(length) + ' ' +
         std::to_string(static_cast<unsigned long long>(file.st_dev)) + ' ' +
         std::to_string(static_cast<unsigned long long>(file.st_ino)) + '\n';
}

bool readAt(int fd, char* to, size_t n, int64_t at) {
  while (n > 0) {
    const ssize_t r = ::pread(fd, to, n, static_cast<off_t>(at));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    to += r;
    n -= static_cast<size_t>(r);
    at += r;
  }
  return true;
}

template <typename T>
bool parseNumber(std::string_view& s, char end, T& v) {
  const auto [next, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || next == s.data() || next == s.data() + s.size() || *next != end) return false;
  s.remove_prefix(static_cast<size_t>(next - s.data()) + 1);
  return true;
}

// The note's head: the file's length before the block, and the file.
struct NoteHead {
  bool whole = false;
  int64_t length = -1;
  unsigned long long dev = 0, ino = 0;
  int64_t blockAt = 0;  // where the block starts in the note
};

bool readNoteHead(int note, NoteHead& h) {
  char buf[128] = {};
  const ssize_t n = ::pread(note, buf, sizeof buf, 0);
  if (n <= 0) return false;
  std::string_view s(buf, static_cast<size_t>(n));
  if (!s.starts_with(kNoteMagic)) return false;
  s.remove_prefix(kNoteMagic.size());
  if (s.size() < 2 || (s[0] != kBlockOpen && s[0] != kBlockWhole) || s[1] != '\n') return false;
  h.whole = s[0] == kBlockWhole;
  s.remove_prefix(2);
  const size_t before = s.size();
  if (!parseNumber(s, ' ', h.length) || !parseNumber(s, ' ', h.dev) || !parseNumber(s, '\n', h.ino)) return false;
  h.blockAt = static_cast<int64_t>(kNoteMagic.size() + 2 + before - s.size());
  return h.length >= 0;
}

// Cuts the results file (open and locked) back to the note's length when
// what lies beyond it is a torn block: the note is not marked whole, and
// the tail is the noted bytes or their start. The note holds what went
// into the file so far, so a kill between two pieces leaves a tail equal
// to the note.
void undoTornAppend(int results, int note, const struct stat& noteStat) {
  NoteHead h;
  struct stat file {};
  if (!readNoteHead(note, h) || h.whole || ::fstat(results, &file) != 0) return;
  if (h.dev != static_cast<unsigned long long>(file.st_dev) || h.ino != static_cast<unsigned long long>(file.st_ino))
    return;
  const int64_t tail = file.st_size - h.length;
  const int64_t block = noteStat.st_size - h.blockAt;
  if (tail <= 0 || tail > block) return;
  std::string a, b;
  constexpr int64_t kPiece = 1 << 16;
  for (int64_t done = 0; done < tail; done += kPiece) {
    const size_t n = static_cast<size_t>(std::min(kPiece, tail - done));
    a.resize(n);
    b.resize(n);
    if (!readAt(results, a.data(), n, h.length + done) || !readAt(note, b.data(), n, h.blockAt + done) || a != b)
      return;
  }
  if (cut(results, h.length)) syncFd(results);
}

// The id the program puts into a work file's name: a process id in plain
// decimal, no sign, no leading zero, then "." and eight lower-case hex
// digits (an earlier version's names have the process id alone).
bool isWorkId(std::string_view id) {
  if (const size_t dot = id.find('.'); dot != std::string_view::npos) {
    const std::string_view random = id.substr(dot + 1);
    if (random.size() != 8 ||
        !std::all_of(random.begin(), random.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
      return false;
    id = id.substr(0, dot);
  }
  if (id.empty() || id.size() > 10 || id[0] < '1' || id[0] > '9') return false;
  long long v = 0;
  const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), v);
  return ec == std::errc() && end == id.data() + id.size() && v <= 0x7fffffff;
}

struct WorkFile {
  QByteArray path;
  bool isNew = false;
};

// The work files beside the results file, by the names the program gives
// them exactly.
std::vector<WorkFile> workFilesOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray("./") : path.left(slash + 1);
  const QByteArray name = path.mid(slash + 1) + '.';
  std::vector<WorkFile> found;
  if (name.size() == 1) return found;
  DIR* d = ::opendir(folder.constData());
  if (!d) return found;
  while (const dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (!n.starts_with(std::string_view(name.constData(), static_cast<size_t>(name.size()))) || !n.ends_with(".work"))
      continue;
    n.remove_prefix(static_cast<size_t>(name.size()));
    n.remove_suffix(5);
    const bool isNew = n.ends_with(".new");
    if (isNew) n.remove_suffix(4);
    if (isWorkId(n)) found.push_back({folder + e->d_name, isNew});
  }
  ::closedir(d);
  return found;
}

// A work file of this user, as a plain file, whose run is gone: opened
// without following a link, with its lock taken; -1 else.
int takeWorkFile(const QByteArray& name, struct stat& st) {
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || lockFd(fd, LOCK_EX | LOCK_NB) != 0 ||
      !stillNamed(fd, name)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The resolved name opened as a plain file, without waiting and without
// following a link put there since; -1 with errno set.
int openPlain(const QByteArray& name, int flags, struct stat& st) { return openPlainFile(name, flags | O_NOFOLLOW, st); }

// The results file opened for the check and the cut, under an exclusive
// lock so that no append of another copy runs meanwhile.
enum class Target { Open, Gone, Busy };
Target openTarget(const QByteArray& path, int& fd) {
  fd = -1;
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return errno == ENOENT ? Target::Gone : Target::Busy;
  if (!S_ISREG(st.st_mode)) return Target::Gone;
  fd = openPlain(path, O_RDWR, st);
  if (fd < 0) return errno == ENOENT || errno == kNotPlainFile ? Target::Gone : Target::Busy;
  if (lockFd(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    fd = -1;
    return Target::Busy;
  }
  return Target::Open;
}

// The notes and new files of runs gone, beside target: a note's torn block
// is cut from results (open and locked by the caller) when t is Open; its
// notes wait while the file cannot be checked (Busy).
void repairBeside(const QByteArray& target, int results, Target t) {
  for (const WorkFile& w : workFilesOf(target)) {
    if (!w.isNew && t == Target::Busy) continue;
    struct stat st {};
    const int fd = takeWorkFile(w.path, st);
    if (fd < 0) continue;
    if (!w.isNew && t == Target::Open && (st.st_mode & 022) == 0 && st.st_nlink == 1)
      undoTornAppend(results, fd, st);
    ::unlink(w.path.constData());
    ::close(fd);
  }
}

enum class Locked { Yes, NoLocks, GaveUp };

// The results file's exclusive lock, held for the whole block. A wait of
// more than a moment is said in the progress window; its stop (Esc) gives
// up. A file system that keeps no locks lets no other copy lock either.
Locked lockForBlock(Program& p, int fd, const QString& path) {
  struct stat st {};
  // This program's own open data file: its lock already keeps every other
  // copy out, and it is held until the document closes.
  if (::fstat(fd, &st) == 0 && RecFile::lockedHere(st.st_dev, st.st_ino)) return Locked::Yes;
  auto attempt = [fd]() -> std::optional<Locked> {
    if (lockFd(fd, LOCK_EX | LOCK_NB) == 0) return Locked::Yes;
    if (errno != EWOULDBLOCK) return Locked::NoLocks;
    return std::nullopt;
  };
  for (int i = 0; i < 30; ++i) {
    if (const auto r = attempt()) return *r;
    ::usleep(10000);
  }
  const QVariant stopWas = p.msgVar[0];
  showProgress(p, path + QStringLiteral(" には、ほかの作業が結果を書き込み中です。終わるのを待っています。やめるにはEscキーを押してください。"));
  std::optional<Locked> r;
  while (!r) {
    p.processEvents();
    if (stopRequested(p)) {
      r = Locked::GaveUp;
    } else if (!(r = attempt())) {
      ::usleep(20000);
    }
  }
  closeProgress(p);
  if (*r != Locked::GaveUp) p.msgVar[0] = stopWas;
  return *r;
}

// What is under the resolved name now.
void look(const QByteArray& name, ResultsSeen& seen) {
  seen = ResultsSeen{};
  seen.name = name;
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) return;
  seen.present = true;
  seen.dev = st.st_dev;
  seen.ino = st.st_ino;
  // Only a plain file holds results a save could lose.
  seen.size = S_ISREG(st.st_mode) ? st.st_size : 0;
  seen.mtimeSec = st.st_mtim.tv_sec;
  seen.mtimeNsec = st.st_mtim.tv_nsec;
}

// The digest of what the open file fd holds; false when it cannot be read.
bool fileDigest(int fd, QByteArray& digest) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  std::string buf(size_t{1} << 20, '\0');
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buf.data(), buf.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    h.addData(QByteArrayView(buf.data(), n));
    at += n;
  }
  digest = h.result();
  return true;
}

// How the open file fd (st) under name differs from what was seen. A file
// of no length holds nothing that replacing it could lose: a file read and
// since removed is made anew. A file whose text was read must hold that
// text still, whatever its times and length say; one that cannot be read
// now is taken as changed.
ResultsChange changeFrom(const ResultsSeen& seen, const QByteArray& name, int fd, const struct stat& st) {
  if (st.st_size == 0) return ResultsChange::None;
  if (!seen.present) return ResultsChange::Appeared;
  if (name != seen.name || seen.dev != static_cast<uint64_t>(st.st_dev) || seen.ino != static_cast<uint64_t>(st.st_ino))
    return ResultsChange::Replaced;
  if (seen.size != st.st_size) return ResultsChange::Resized;
  if (seen.mtimeSec != st.st_mtim.tv_sec || seen.mtimeNsec != st.st_mtim.tv_nsec) return ResultsChange::Touched;
  QByteArray now;
  if (!seen.digest.isEmpty() && !(fileDigest(fd, now) && now == seen.digest)) return ResultsChange::Touched;
  return ResultsChange::None;
}

// Whether text starts with the head of a block the program writes: a
// title, "ﾌｧｲﾙ名:" with the data file, and the date (mm-dd-yyyy) with the
// time; or a rule of dashes and a title ending in the date and the time
// (the analyses of variance, the U test).
bool startsBlock(std::string_view text) {
  std::string_view line[3];
  for (std::string_view& l : line) {
    const size_t lf = text.find('\n');
    l = text.substr(0, lf);
    if (l.ends_with('\r')) l.remove_suffix(1);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
  }
  // '9' stands for a digit.
  const auto fits = [](std::string_view s, std::string_view pattern) {
    return s.size() >= pattern.size() && std::equal(pattern.begin(), pattern.end(), s.begin(), [](char p, char c) {
             return p == '9' ? c >= '0' && c <= '9' : p == c;
           });
  };
  static const Bytes kFileName = textToSjis(QStringLiteral("ﾌｧｲﾙ名:"));
  if (line[1].starts_with(kFileName) && fits(line[2], "99-99-9999")) return true;
  constexpr std::string_view kStamp = "99-99-9999 99:99:99";
  return !line[0].empty() && line[0].find_first_not_of('-') == std::string_view::npos &&
         line[1].size() >= kStamp.size() && fits(line[1].substr(line[1].size() - kStamp.size()), kStamp);
}

// Where the newest part of text that a viewer shows begins: the first head
// of a block at the start of a line, else the first line's start; the
// first byte counts as neither, since what lies before it is unknown. npos
// when no line starts in it.
size_t newestStart(std::string_view text) {
  size_t firstLine = std::string_view::npos;
  for (size_t lf = text.find('\n'); lf != std::string_view::npos && lf + 1 < text.size(); lf = text.find('\n', lf + 1)) {
    if (firstLine == std::string_view::npos) firstLine = lf + 1;
    if (startsBlock(text.substr(lf + 1))) return lf + 1;
  }
  return firstLine;
}

// The open file fd as a viewer shows it (see readResultsFile): from, where
// the bytes begin. False with errno set.
bool readNewest(int fd, int64_t bound, QByteArray& out, int64_t& from) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  // One byte more than is shown tells whether the part shown starts a line.
  const int64_t keep = bound + 1;
  from = std::max<int64_t>(0, st.st_size - keep);
  // A file still growing, or one that tells no length, is read no further
  // than the bound past the length it told.
  const int64_t end = std::max<int64_t>(st.st_size, 0) + bound;
  constexpr qsizetype kPiece = qsizetype{1} << 20;
  out.clear();
  out.reserve(static_cast<qsizetype>(std::max<int64_t>(st.st_size, 0) - from) + kPiece);
  for (int64_t at = from; at < end;) {
    if (out.size() >= 2 * keep) {
      const qsizetype drop = out.size() - static_cast<qsizetype>(keep);
      out.remove(0, drop);
      from += drop;
    }
    const qsizetype have = out.size();
    const qsizetype want = static_cast<qsizetype>(std::min<int64_t>(kPiece, end - at));
    out.resize(have + want);
    const ssize_t n = ::pread(fd, out.data() + have, static_cast<size_t>(want), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) {
      out.resize(have);
      continue;
    }
    if (n < 0) return false;
    out.resize(have + n);
    if (n == 0) break;
    at += n;
  }
  if (out.size() > keep) {
    const qsizetype drop = out.size() - static_cast<qsizetype>(keep);
    out.remove(0, drop);
    from += drop;
  }
  if (from == 0 && out.size() <= bound) return true;
  const size_t start = newestStart(std::string_view(out.constData(), static_cast<size_t>(out.size())));
  if (start == std::string_view::npos) {
    out.clear();
    errno = kFileTooLarge;
    return false;
  }
  out.remove(0, static_cast<qsizetype>(start));
  from += static_cast<int64_t>(start);
  return true;
}

}  // namespace

void setResultsWorkNameHook(std::function<QByteArray()> hook) { workNameHook() = std::move(hook); }

void setResultsWriteFaultHook(std::function<int(size_t)> hook) { faultHook() = std::move(hook); }

void setResultsPieceHook(std::function<void()> hook) { pieceHook() = std::move(hook); }

void setResultsShownBound(int64_t bytes) { shownBoundHook() = bytes; }

QByteArray resultsDigest(std::string_view bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                  QCryptographicHash::Sha256);
}

void repairResultsFile(const QString& path) {
  QByteArray target;
  if (!nameToWrite(native(path), target) || workFilesOf(target).empty()) return;
  int results = -1;
  const Target t = openTarget(target, results);
  repairBeside(target, results, t);
  if (results >= 0) ::close(results);
}

int openResultsToRead(const QString& path, ResultsSeen* seen) {
  // A block that a killed run left torn is no result to read.
  repairResultsFile(path);
  QByteArray name;
  if (!nameToWrite(native(path), name)) return -1;
  if (seen) look(name, *seen);
  struct stat st {};
  return openPlain(name, O_RDONLY, st);
}

bool readResultsFile(const QString& path, QByteArray& bytes, ResultsSeen* seen) {
  bytes.clear();
  ResultsSeen here;
  ResultsSeen& s = seen ? *seen : here;
  const int fd = openResultsToRead(path, &s);
  if (fd < 0) return false;
  int64_t from = 0;
  const bool read = readNewest(fd, mostShown(), bytes, from);
  const int err = errno;
  ::close(fd);
  if (!read) {
    bytes = QByteArray();
    errno = err;
    return false;
  }
  s.readFrom = from;
  if (from == 0) s.digest = resultsDigest(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  return true;
}

bool lookAtResultsFile(const QString& path, ResultsSeen& seen) {
  QByteArray name;
  if (!nameToWrite(native(path), name)) return false;
  look(name, seen);
  return true;
}

QString resultsFileCause(int err) { return cause(err, FileUse::Reading); }

QString resultsNewFileWords() {
  return QStringLiteral("結果を新しいﾌｧｲﾙに書くには、このﾌｧｲﾙの名前を変えるか、別のﾌｫﾙﾀﾞに出力してください。");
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
  replacing_ = false;
  return begin(path, fresh, nullptr);
}

bool ResultsFile::openToReplace(const QString& path, const ResultsSeen& seen) {
  replacing_ = true;
  return begin(path, true, &seen);
}

void ResultsFile::sayRefused(int err) {
  if (replacing_) {
    beep();
    // What was found under the name: the save goes on under another name.
    const QString way = wayOn(err, otherNameWords());
    p_.msgOK(path_ + QStringLiteral(" に保存できません。") + (way.isEmpty() ? cause(err) : fileCause(err)) +
                 QStringLiteral("編集した内容はそのまま残っています。") + way,
             QStringLiteral("ファイルエラー"));
  } else {
    p_.msgOK(path_ + QStringLiteral(" を開けません。") + cause(err) + QStringLiteral("結果は書き込まれません。"), kTitle);
  }
}

bool ResultsFile::begin(const QString& path, bool fresh, const ResultsSeen* expected) {
  path_ = path;
  ok_ = true;
  change_ = ResultsChange::None;
  left_ = ResultsSeen{};
  column_ = 0;
  buf_.clear();
  oldLength_ = -1;
  written_ = 0;
  work_.clear();
  journal_.clear();
  target_.clear();
  created_ = false;
  auto refuse = [&](int err) {
    ok_ = false;
    work_.clear();
    sayRefused(err);
    return false;
  };
  QByteArray name;
  if (!nameToWrite(native(path), name)) return refuse(errno);
  // The file under the name, locked; a new file's run locks the file it
  // replaces (made empty when missing), so that an append starting
  // meanwhile waits for the new file and then goes into it.
  int fd = -1;
  bool checkable = true;  // read and cut by the repair
  struct stat st {};
  for (int attempt = 0; fd < 0; ++attempt) {
    if (attempt == 100) return refuse(EBUSY);
    struct stat before {};
    const bool existed = ::lstat(name.constData(), &before) == 0;
    checkable = true;
    fd = openPlain(name, O_RDWR | O_CREAT | (fresh ? 0 : O_APPEND), st);
    if (fd < 0 && errno == EACCES) {
      // A file this user may write but not read: no repair can check it.
      // One this user may not write is not replaced either.
      checkable = false;
      fd = openPlain(name, O_WRONLY | O_CREAT | (fresh ? 0 : O_APPEND), st);
    }
    if (fd < 0) {
      // What keeps this user from opening it is named as every writer
      // names it: something that is no plain file, another user's (which
      // only that user can move or open up), or the user's own file marked
      // read-only.
      int err = errno;
      struct stat now {};
      if ((err == EACCES || err == kNotPlainFile || err == EISDIR) && ::lstat(name.constData(), &now) == 0) {
        const bool others = now.st_uid != ::geteuid() && ::geteuid() != 0;
        if (!S_ISREG(now.st_mode))
          err = others ? kOthersThing : err == EACCES ? kNotPlainFile : err;
        else if (others)
          err = kOthersFile;
        else if ((now.st_mode & S_IWUSR) == 0)
          err = kReadOnlyFile;
      }
      return refuse(err);
    }
    created_ = !existed;
    if (lockForBlock(p_, fd, path) == Locked::GaveUp) {
      ::close(fd);
      ok_ = false;
      return false;
    }
    // Another run's new file may have taken the name meanwhile: that one.
    if (!stillNamed(fd, name)) {
      ::close(fd);
      fd = -1;
    }
  }
  // Refused with nothing written: the file locked goes, and so does the
  // empty one this run made for its lock.
  auto leave = [&] {
    struct stat now {};
    if (created_ && ::fstat(fd, &now) == 0 && now.st_size == 0 && stillNamed(fd, name)) ::unlink(name.constData());
    ::close(fd);
    created_ = false;
    ok_ = false;
  };
  // A file marked read-only stays as it is, even for root, who could
  // write it.
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || isWriteProtected(name.constData(), st)) {
    const int err = stated ? kReadOnlyFile : errno;
    leave();
    return refuse(err);
  }
  if (expected) {
    change_ = changeFrom(*expected, name, fd, st);
    if (change_ != ResultsChange::None) {
      leave();
      return false;
    }
  }
  // What killed runs left goes before this block comes after it.
  repairBeside(name, fd, checkable ? Target::Open : Target::Busy);
  const bool restated = ::fstat(fd, &st) == 0;
  int err = restated ? 0 : errno;
  target_ = name;
  if (fresh) {
    lock_ = fd;
    // Never the file itself emptied: a kill would lose the old results. The
    // new file is this user's alone until written, and then lets in whom
    // the old one did (FileSharing.h).
    // Asked before the new file is made: one that cannot keep the old
    // file's owner is never made.
    if (restated && !sharingOf(fd, st, sharing_)) err = errno;
    if (!err) {
      fd_ = createWorkFile(target_, ".new.work", kOwnerOnly, work_);
      err = fd_ < 0 ? errno : takeGroup(fd_, sharing_);
    }
    if (fd_ >= 0 && err) {
      ::close(fd_);
      fd_ = -1;
      ::unlink(work_.constData());
      work_.clear();
    }
    if (fd_ >= 0) guard_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  } else {
    if (!restated) st.st_mode = 0644;
    oldLength_ = st.st_size;
    // The note goes to the disk before the first byte of the block; a
    // folder that takes no note still gets the block, only without the
    // repair after a kill. A note made but not on the disk would leave a
    // kill's torn block for good: the run is refused, nothing written.
    note_ = createWorkFile(name, ".work", kOwnerOnly, journal_);
    const std::string head = noteHead(oldLength_, st);
    if (note_ >= 0 && !(writeAll(note_, head.data(), head.size()) && syncFd(note_))) {
      const int noteErr = errno ? errno : EIO;
      dropNote();
      leave();
      return refuse(noteErr);
    }
    if (note_ < 0) journal_.clear();
    fd_ = fd;
    guard_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  }
  if (fd_ < 0) {
    ok_ = false;
    release();
    return refuse(err);
  }
  return true;
}

void ResultsFile::fail(int err) {
  if (!ok_) return;
  ok_ = false;
  buf_.clear();
  // The space the block took is given back at once.
  const bool kept = cutBlock();
  if (replacing_) {
    beep();
    p_.msgOK(path_ + QStringLiteral(" に保存できません。") + cause(err ? err : EIO) +
                 (kept ? QStringLiteral("元のﾌｧｲﾙはそのままです。") : QString()) +
                 QStringLiteral("編集した内容はそのまま残っています。"),
             QStringLiteral("ファイルエラー"));
    return;
  }
  p_.msgOK(path_ + QStringLiteral(" に書き込めません。") + cause(err ? err : EIO) +
               QStringLiteral("結果は書き込まれません。") +
               (kept ? QStringLiteral("元の結果ﾌｧｲﾙはそのままです。") : QString()),
           kTitle);
}

// The block is under the name, but the folder did not reach the disk: a
// power cut may yet take the name back. Said as the failure it is, with
// nothing undone.
void ResultsFile::unsynced(int err) {
  ok_ = false;
  const QString lost = QStringLiteral("ﾌｫﾙﾀﾞの記録をﾃﾞｨｽｸに書き込めませんでした。") + fileCause(err ? err : EIO);
  if (replacing_) {
    beep();
    p_.msgOK(path_ + QStringLiteral(" に保存しましたが、") + lost +
                 QStringLiteral("停電などで電源が切れると、保存する前のﾌｧｲﾙに戻ることがあります。編集した内容はそのまま残っています。"),
             QStringLiteral("ファイルエラー"));
    return;
  }
  p_.msgOK(path_ + QStringLiteral(" に結果を書き込みましたが、") + lost +
               QStringLiteral("停電などで電源が切れると、この結果は失われることがあります。"),
           kTitle);
}

// The file as it was before the block: the new file emptied, or the
// appended bytes cut while every byte past the old length is this run's
// (never another writer's that came after). False when the file is not
// surely as it was.
bool ResultsFile::cutBlock() {
  const int fd = guard_ >= 0 ? guard_ : fd_;
  if (!work_.isEmpty()) {
    if (fd >= 0) cut(fd, 0);
    return true;
  }
  struct stat st {};
  if (oldLength_ < 0 || fd < 0 || ::fstat(fd, &st) != 0 || st.st_size != oldLength_ + written_) return false;
  return written_ == 0 || cut(fd, oldLength_);
}

// The note goes (its name first, then its lock). One that cannot hold the
// block goes at once: the block is then written without the repair after
// a kill.
void ResultsFile::dropNote() {
  if (note_ < 0) return;
  ::unlink(journal_.constData());
  ::close(note_);
  note_ = -1;
  journal_.clear();
}

bool ResultsFile::flush() {
  // Each piece is in the note before it is in the file; a piece the note
  // cannot take fails the block, cut back as it stands.
  if (ok_ && note_ >= 0 && !buf_.empty() && !writeAll(note_, buf_.data(), buf_.size())) fail(errno ? errno : EIO);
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
    written_ += n;
  }
  if (ok_ && !buf_.empty() && pieceHook()) pieceHook()();
  buf_.clear();
  return ok_;
}

void ResultsFile::put(const Bytes& b) {
  if (fd_ < 0 || !ok_) return;
  buf_ += b;
  // Only the bytes after the piece's last line end count: a block's piece
  // is thousands of bytes long.
  const size_t end = b.rfind('\n');
  column_ = end == Bytes::npos ? column_ + static_cast<int>(b.size()) : static_cast<int>(b.size() - end - 1);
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
// the old one's name only now, and the note of an append is marked and
// goes only now.
bool ResultsFile::finish() {
  flush();
  const bool durable = oldLength_ >= 0 || !work_.isEmpty();
  if (ok_ && !work_.isEmpty())
    if (const int e = takeAccess(fd_, sharing_)) fail(e);
  if (ok_ && durable && !syncFd(fd_)) fail(errno);
  // The last byte is on the disk: a kill from here on leaves the block. A
  // mark that does not get written only loses the block to the repair.
  if (ok_ && note_ >= 0 && ::pwrite(note_, &kBlockWhole, 1, static_cast<off_t>(kNoteMagic.size())) != 1) {
  }
  struct stat st {};
  const bool stated = !work_.isEmpty() && ::fstat(fd_, &st) == 0;
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) fail(errno);
  if (!work_.isEmpty()) {
    // Still locked through the guard, so no repair takes it meanwhile.
    if (ok_ && ::rename(work_.constData(), target_.constData()) != 0) fail(errno);
    if (!ok_) ::unlink(work_.constData());
    const bool renamed = ok_;
    // The new name lasts through a power cut, as the block does.
    if (ok_ && !syncFolderOf(target_.constData())) unsynced(errno);
    if (renamed && stated) {
      left_.name = target_;
      left_.present = true;
      left_.dev = st.st_dev;
      left_.ino = st.st_ino;
      left_.size = st.st_size;
      left_.mtimeSec = st.st_mtim.tv_sec;
      left_.mtimeNsec = st.st_mtim.tv_nsec;
    }
    work_.clear();
  } else if (ok_ && created_) {
    // The file this append made keeps its name through a power cut.
    if (!syncFolderOf(target_.constData())) unsynced(errno);
  }
  release();
  return ok_;
}

// The note, the guard and the lock go, the lock last: the next run waiting
// for it finds the file as this one left it.
void ResultsFile::release() {
  dropNote();
  if (guard_ >= 0) ::close(guard_);
  guard_ = -1;
  if (lock_ >= 0) {
    // A file this run made for its lock, and left empty, goes again.
    struct stat st {};
    if (!ok_ && created_ && ::fstat(lock_, &st) == 0 && st.st_size == 0 && stillNamed(lock_, target_))
      ::unlink(target_.constData());
    ::close(lock_);
  }
  lock_ = -1;
  created_ = false;
  oldLength_ = -1;
}

}  // namespace vok
