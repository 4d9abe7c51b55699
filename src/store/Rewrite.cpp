#include "store/Rewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "platform/Beep.h"
#include "platform/FdWrite.h"
#include "platform/FileCause.h"
#include "platform/FileSharing.h"
#include "platform/Paths.h"
#include "platform/PlainFile.h"
#include "platform/WriteProtect.h"
#include "store/DataFile.h"

namespace vok {
namespace {

std::function<int(RewriteStep)>& faultHook() {
  static std::function<int(RewriteStep)> hook;
  return hook;
}

int faultAt(RewriteStep step) { return rewriteFault(step); }

constexpr size_t kWriteBlock = 4 << 20;

std::string folderOfStd(const std::string& path) {
  size_t k = path.rfind('/');
  return k == std::string::npos ? std::string("./") : path.substr(0, k + 1);
}

std::string nameOfStd(const std::string& path) {
  size_t k = path.rfind('/');
  return k == std::string::npos ? path : path.substr(k + 1);
}

// The lock a writer keeps on each of its work files (and its commit
// record) while it runs: an open-file-description lock, held by the
// descriptor that writes, so that any copy of the program, on this
// machine or another sharing the folder, knows a live work file from a
// leftover without asking for a process it may not see.
bool holdWork(int fd) {
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  // A file system without such locks keeps no sweep off either: the
  // sweep cannot take them there and removes nothing.
  return ::fcntl(fd, F_OFD_SETLK, &l) == 0 || (errno != EAGAIN && errno != EACCES);
}

// True when no writer holds the lock of the file open as fd; its read
// lock is then this descriptor's until it closes.
bool unheld(int fd) {
  struct flock l {};
  l.l_type = F_RDLCK;
  l.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

void dropHold(int fd) {
  struct flock l {};
  l.l_type = F_UNLCK;
  l.l_whence = SEEK_SET;
  ::fcntl(fd, F_OFD_SETLK, &l);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name in dir is still the file open as fd.
bool stillNamed(int dir, const std::string& name, int fd) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::fstatat(dir, name.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(a, b);
}

// A new file in the folder dir whose name starts with prefix and the
// process id and ends with suffix; the random middle makes it unique. It is
// made with mode under the user's umask, and holds its writer's lock from
// the start. -1 with errno set.
int makeUnique(int dir, const char* prefix, const char* suffix, mode_t mode, std::string& name) {
  static std::mt19937_64 rng{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string mid;
    for (int k = 0; k < 6; ++k) mid += kChars[rng() % (sizeof kChars - 1)];
    std::string t = prefix + std::to_string(::getpid()) + "-" + mid + suffix;
    const int fd = ::openat(dir, t.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno != EEXIST) return -1;
      continue;
    }
    // A sweep that came between the making and the lock took it for a
    // leftover: another name is taken.
    if (holdWork(fd) && stillNamed(dir, t, fd)) {
      name = t;
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// The work file for a target whose old file is open as oldFd (-1: none,
// the file is new under its name), of status st: one that replaces a file
// is its writer's alone until written, and the old file's group is its
// group from the start (see FileSharing.h), all read from the old file's
// descriptor; a file new under its name is made as any new file of the
// user's, as it stays. -1 with errno set.
int makeWorkFile(int dir, const char* prefix, int oldFd, const struct stat& st, std::optional<Sharing>& sharing,
                 std::string& name, mode_t newMode = 0666) {
  sharing.reset();
  if (oldFd >= 0) {
    sharing.emplace();
    if (!sharingOf(oldFd, st, *sharing)) return -1;
  }
  const int fd = makeUnique(dir, prefix, ".QQQ", sharing ? kOwnerOnly : newMode, name);
  if (fd < 0 || !sharing) return fd;
  if (const int e = takeGroup(fd, *sharing)) {
    ::close(fd);
    ::unlinkat(dir, name.c_str(), 0);
    name.clear();
    errno = e;
    return -1;
  }
  return fd;
}

ino_t inodeAt(int dir, const std::string& name, bool& exists) {
  struct stat st {};
  exists = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  return exists ? st.st_ino : 0;
}

// The new file work (in wdir) takes the name tname in tdir. When
// something stands there, a second name for it (old, in wdir) is made
// first, so that the old file can be put back. Returns 0 or the errno of
// the failure (then nothing has changed).
int replaceOne(int wdir, const std::string& work, int tdir, const std::string& tname, const std::string& old,
               bool& haveOld) {
  ::unlinkat(wdir, old.c_str(), 0);
  haveOld = ::linkat(tdir, tname.c_str(), wdir, old.c_str(), 0) == 0;
  if (::renameat(wdir, work.c_str(), tdir, tname.c_str()) != 0) {
    int e = errno;
    if (haveOld) ::unlinkat(wdir, old.c_str(), 0);
    haveOld = false;
    return e;
  }
  return 0;
}

// The new file work takes the name tname only while nothing stands
// there; 0 or the errno of the failure (EEXIST when something does), work
// then still under its own name. A file system that cannot rename so links
// the work file to the name instead; its work name goes after.
int placeNew(int wdir, const std::string& work, int tdir, const std::string& tname) {
  if (::renameat2(wdir, work.c_str(), tdir, tname.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::linkat(wdir, work.c_str(), tdir, tname.c_str(), 0) != 0) return errno;
  ::unlinkat(wdir, work.c_str(), 0);
  return 0;
}

const char* kJournalTag = "vok-commit 1";

// A file that took its new name while its folder did not reach the disk,
// why, and whether it replaced one: told once, at the end of the run that
// wrote it (tellUnsyncedRewrite).
struct Unsynced {
  std::string target;
  int err = 0;
  bool replaced = false;
};
std::vector<Unsynced>& unsyncedRewrites() {
  static std::vector<Unsynced> u;
  return u;
}

void forgetUnsynced(const std::string& target) {
  auto& u = unsyncedRewrites();
  u.erase(std::remove_if(u.begin(), u.end(), [&](const Unsynced& e) { return e.target == target; }), u.end());
}

std::string journalNameFor(const std::string& dataTarget) { return ".vokcommit-" + nameOfStd(dataTarget); }

// Why no writer replaces the plain file open as fd, of status st: 0 when
// it may be replaced as far as its mark and its permission say (its owner
// is the sharing's to keep). One this user may not write is named as
// read-only when it is this user's (or root writes), the user then able
// to unmark it, and as another user's otherwise.
int refusalOf(int fd, const struct stat& st) {
  const bool own = st.st_uid == ::geteuid() || ::geteuid() == 0;
  if ((st.st_mode & S_IWUSR) == 0 || !mayWriteFd(fd)) return own ? kReadOnlyFile : kOthersFile;
  return 0;
}

// The lines of the small file open as fd (a commit record).
std::vector<std::string> linesOf(int fd) {
  std::string all;
  char buf[4096];
  while (all.size() < (64u << 10)) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    all.append(buf, static_cast<size_t>(n));
  }
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < all.size()) {
    size_t nl = all.find('\n', from);
    if (nl == std::string::npos) nl = all.size();
    std::string s = all.substr(from, nl - from);
    while (!s.empty() && s.back() == '\r') s.pop_back();
    lines.push_back(s);
    from = nl + 1;
  }
  return lines;
}

// A plain file name in dir, opened to be read without following a link or
// waiting on a pipe: -1 for anything else.
int openPlainAt(int dir, const std::string& name) {
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The work names a commit record in dir names: they wait for the repair
// that completes it, whatever became of the run that wrote it.
std::vector<std::string> namedByRecords(int dir, const std::vector<std::string>& records) {
  std::vector<std::string> named;
  for (const std::string& r : records) {
    const int fd = openPlainAt(dir, r);
    if (fd < 0) continue;
    for (const std::string& s : linesOf(fd)) named.push_back(nameOfStd(s));
    ::close(fd);
  }
  return named;
}

// A commit record left for target (in the folder dir) by a run that no
// longer holds it: its new pair was complete on disk, so the renames are
// completed. A record its writer still holds is its writer's to finish.
void completeRecord(int dir, const std::string& target) {
  const std::string folder = folderOfStd(target);
  const std::string journal = journalNameFor(target);
  const int fd = openPlainAt(dir, journal);
  if (fd < 0) return;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (!unheld(fd) || !stillNamed(dir, journal, fd)) return;
  const std::vector<std::string> lines = linesOf(fd);
  // Paths as written: full paths, or names in the data file's folder.
  auto at = [&](const std::string& s) { return !s.empty() && s[0] == '/' ? s : folder + s; };
  // The record is a file in a folder others may write: it is followed only
  // when it names work files of ours and targets in this folder, the data
  // file first, so that it can never move a file anywhere else.
  auto inFolder = [&](const std::string& path, const char* prefix) {
    const std::string name = nameOfStd(path);
    if (folderOfStd(path) != folder || name.empty() || name == "." || name == "..") return false;
    return prefix ? name.rfind(prefix, 0) == 0 : name[0] != '.';
  };
  const bool valid = lines.size() >= 7 && lines[0] == kJournalTag && inFolder(at(lines[1]), ".WORK-") &&
                     at(lines[2]) == target && inFolder(at(lines[4]), ".KWORK-") && inFolder(at(lines[5]), nullptr);
  if (!valid) {
    // Not complete (it was never put in place by a finished write), or not
    // one of ours: nothing to complete.
    ::unlinkat(dir, journal.c_str(), 0);
    return;
  }
  bool ok = true;
  for (int k = 0; k < 2; ++k) {
    const std::string work = nameOfStd(lines[1 + 3 * k]);
    const std::string tgt = nameOfStd(lines[2 + 3 * k]);
    const ino_t ino = static_cast<ino_t>(std::strtoull(lines[3 + 3 * k].c_str(), nullptr, 10));
    bool te = false, we = false;
    const ino_t ti = inodeAt(dir, tgt, te), wi = inodeAt(dir, work, we);
    if (te && ti == ino) continue;
    if (we && wi == ino) {
      if (::renameat(dir, work.c_str(), dir, tgt.c_str()) != 0) ok = false;
    } else {
      ok = false;
    }
  }
  syncFolder(dir, target.c_str());
  if (ok) {
    ::unlinkat(dir, (nameOfStd(lines[1]) + ".old").c_str(), 0);
    ::unlinkat(dir, (nameOfStd(lines[4]) + ".old").c_str(), 0);
    ::unlinkat(dir, journal.c_str(), 0);
    syncFolder(dir, target.c_str());
  }
}

// Whether the work file name in dir is a leftover: no writer holds it.
// One that cannot be opened (another user's) is not judged, and stays.
bool leftOver(int dir, const std::string& name) {
  const int fd = openPlainAt(dir, name);
  if (fd < 0) return false;
  const bool left = unheld(fd) && stillNamed(dir, name, fd);
  ::close(fd);
  return left;
}

// Removes the work files in the folder dir that no writer holds (their
// runs were killed, or the machine stopped), but none that a commit
// record names. The second name of an old file goes with its work file.
void removeLeftWork(int dir) {
  const int listFd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;  // a drop folder: nothing here can be listed
  DIR* d = ::fdopendir(listFd);
  if (!d) {
    ::close(listFd);
    return;
  }
  std::vector<std::string> work, records;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n.rfind(".vokcommit-", 0) == 0) {
      records.push_back(n);
      continue;
    }
    // ".vokcopy-": the work copies of model files an earlier build made.
    if (n.rfind(".WORK-", 0) == 0 || n.rfind(".KWORK-", 0) == 0 || n.rfind(".vokcopy-", 0) == 0) work.push_back(n);
  }
  ::closedir(d);
  if (work.empty()) return;
  const std::vector<std::string> keep = namedByRecords(dir, records);
  constexpr std::string_view kOld = ".old";
  for (const std::string& n : work) {
    // A record's work file, or its second name of the old file.
    const bool named = std::any_of(keep.begin(), keep.end(), [&](const std::string& k) {
      return !k.empty() && (n == k || n == k + ".old");
    });
    if (named) continue;
    const bool old = n.size() > kOld.size() && n.compare(n.size() - kOld.size(), kOld.size(), kOld) == 0;
    if (old) {
      // The old file's second name holds no lock of its own: it is left
      // over when its work file is.
      const std::string base = n.substr(0, n.size() - kOld.size());
      bool baseThere = false;
      inodeAt(dir, base, baseThere);
      if (!baseThere || leftOver(dir, base)) ::unlinkat(dir, n.c_str(), 0);
    } else if (leftOver(dir, n)) {
      ::unlinkat(dir, n.c_str(), 0);
    }
  }
}

}  // namespace

void setRewriteFaultHook(std::function<int(RewriteStep)> hook) { faultHook() = std::move(hook); }

int rewriteFault(RewriteStep step) {
  auto& h = faultHook();
  return h ? h(step) : 0;
}

// A target reached through a symbolic link is replaced where it lies, so
// that the link keeps pointing at the new file; only links of this user or
// root are followed (platform/FileSharing.h). refused: why the name is not
// followed (the name itself is then given back).
static std::string resolvedTarget(const QString& path, int* refused = nullptr) {
  std::string p = path.toStdString();
  if (refused) *refused = 0;
  if (p.empty()) return p;
  QByteArray to;
  if (!nameToWrite(QByteArray::fromStdString(p), to)) {
    if (refused) *refused = errno ? errno : ELOOP;
    return p;
  }
  if (to.toStdString() == p) return p;
  // Where a link led: its folder as the system names it.
  const std::string name = nameOfStd(to.toStdString());
  if (char* real = ::realpath(folderOfStd(to.toStdString()).c_str(), nullptr)) {
    p = std::string(real) + (std::string(real) == "/" ? "" : "/") + name;
    std::free(real);
  } else {
    p = to.toStdString();
  }
  return p;
}

FileRewrite::FileRewrite(const QString& dataPath, const QString& layoutPath, Existing existing)
    : dataPath_(dataPath.toStdString()), layoutPath_(layoutPath.toStdString()), existing_(existing) {
  // The names as asked, until begin() reaches them.
  dataTarget_ = dataPath_;
  layoutTarget_ = existing == Existing::Keep ? std::string() : layoutPath_;
  folder_ = folderOfStd(dataTarget_);
}

FileRewrite::~FileRewrite() { abandon(); }

bool FileRewrite::fail(int err) {
  err_ = err ? err : EIO;
  abandon();
  return false;
}

namespace {

// Reaches the file to be replaced at path and opens it to be read: its
// descriptor, or -1 with at filled, errno 0 when nothing stands there and
// the refusal otherwise.
int reachOld(const std::string& path, Reached& at, Links links) {
  const QByteArray name = QByteArray::fromStdString(path);
  int fd = reachFile(name, O_RDONLY, at, links);
  // A file this user may write but not read is held as a place: its
  // status and sharing are read all the same.
  if (fd < 0 && errno == EACCES && at.exists && S_ISREG(at.st.st_mode)) fd = reachFile(name, O_PATH, at, links);
  if (fd >= 0) return fd;
  if (!at.exists && errno == ENOENT && at.dir >= 0) {
    errno = 0;
    return -1;
  }
  // Another user's is named as such: only its owner can move or unmark it.
  const bool others = at.exists && at.st.st_uid != ::geteuid() && ::geteuid() != 0;
  if (others && (errno == EISDIR || errno == kNotPlainFile)) errno = kOthersThing;
  if (errno == 0) errno = EIO;
  return -1;
}

}  // namespace

bool FileRewrite::begin() {
  abandon();
  err_ = 0;
  committed_ = false;
  written_ = 0;
  buf_.clear();
  if (int e = faultAt(RewriteStep::Create)) return fail(e);
  // Each name is looked at once: the folder opened, the file under the name
  // opened in it without following another user's link (nor any link, for a
  // file kept or replaced only where it stands), and everything after read
  // from that descriptor or done in that folder.
  const bool keep = existing_ == Existing::Keep;
  oldFd_ = reachOld(dataPath_, dataAt_, existing_ == Existing::Replace ? Links::Own : Links::None);
  if (keep && (oldFd_ >= 0 || dataAt_.exists)) return fail(EEXIST);
  if (oldFd_ < 0 && errno) return fail(keep && errno == ELOOP ? EEXIST : errno);
  dataTarget_ = dataAt_.path;
  folder_ = folderOfStd(dataTarget_);
  journal_ = journalNameFor(dataTarget_);
  const struct stat st = dataAt_.st;
  if (oldFd_ >= 0)
    if (const int e = refusalOf(oldFd_, st)) return fail(e);
  int layoutOld = -1;
  struct Closer {
    int& fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } closeLayoutOld{layoutOld};
  if (!layoutPath_.empty()) {
    layoutOld = reachOld(layoutPath_, layoutAt_, Links::Own);
    if (layoutOld < 0 && errno) return fail(errno);
    layoutTarget_ = layoutAt_.path;
    if (layoutOld >= 0)
      if (const int e = refusalOf(layoutOld, layoutAt_.st)) return fail(e);
  }
  // What killed runs left here goes before this run adds its own: a pair
  // they left between its renames completed first.
  completeRecord(dataAt_.dir, dataTarget_);
  removeLeftWork(dataAt_.dir);
  const bool lockedHere = oldFd_ >= 0 && RecFile::lockedHere(st.st_dev, st.st_ino);
  // A file another copy of the program has open for writing is not
  // replaced under it; a shared lock on the old file, held for the
  // rewrite, keeps a copy that starts meanwhile from writing it.
  if (oldFd_ >= 0 && !lockedHere && ::flock(oldFd_, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    return fail(EBUSY);
  dataFd_ = makeWorkFile(dataAt_.dir, ".WORK-", oldFd_, st, dataSharing_, dataWorkName_, newMode_);
  if (dataFd_ < 0) return fail(errno);
  dataWork_ = folder_ + dataWorkName_;
  begun_ = true;
  // The replaced file's lock moves to the new one before it takes the name.
  carryLock_ = lockedHere;
  if (!layoutTarget_.empty()) {
    layoutFd_ = makeWorkFile(dataAt_.dir, ".KWORK-", layoutOld, layoutAt_.st, layoutSharing_, layoutWorkName_);
    if (layoutFd_ < 0) return fail(errno);
    layoutWork_ = folder_ + layoutWorkName_;
  }
  return true;
}
bool FileRewrite::flushBuffer() {
  if (buf_.empty()) return true;
  if (int e = faultAt(RewriteStep::Write)) return fail(e);
  if (!writeAll(dataFd_, buf_.data(), buf_.size())) return fail(errno);
  startDiskWrite(dataFd_, written_, buf_.size());
  written_ += static_cast<int64_t>(buf_.size());
  buf_.clear();
  return true;
}

bool FileRewrite::append(std::string_view bytes) {
  if (!begun_ || dataFd_ < 0) return false;
  if (buf_.size() + bytes.size() > kWriteBlock) {
    if (!flushBuffer()) return false;
    // A large piece goes straight to the file, a block at a time.
    while (bytes.size() >= kWriteBlock) {
      if (int e = faultAt(RewriteStep::Write)) return fail(e);
      if (!writeAll(dataFd_, bytes.data(), kWriteBlock)) return fail(errno);
      startDiskWrite(dataFd_, written_, kWriteBlock);
      written_ += static_cast<int64_t>(kWriteBlock);
      bytes.remove_prefix(kWriteBlock);
    }
  }
  buf_.append(bytes.data(), bytes.size());
  return true;
}

void FileRewrite::abandon() {
  for (int* fd : {&dataFd_, &layoutFd_, &oldFd_, &journalFd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (begun_ && !committed_) {
    if (!dataWorkName_.empty()) ::unlinkat(dataAt_.dir, dataWorkName_.c_str(), 0);
    if (!layoutWorkName_.empty()) ::unlinkat(dataAt_.dir, layoutWorkName_.c_str(), 0);
  }
  dataWorkName_.clear();
  layoutWorkName_.clear();
  begun_ = false;
  buf_.clear();
  buf_.shrink_to_fit();
}

// The errno of a rename of the work file that failed: the work file gone
// from under its name (removed by a program other than ours) is said as
// such, not as a missing file or folder.
static int renameFailure(int err, int workFd) {
  struct stat st {};
  if (err == ENOENT && workFd >= 0 && ::fstat(workFd, &st) == 0 && st.st_nlink == 0) return kWorkFileGone;
  return err;
}

bool FileRewrite::commit() {
  if (!begun_ || dataFd_ < 0) return fail(err_ ? err_ : EBADF);
  if (!flushBuffer()) return false;
  const bool pair = !layoutTarget_.empty();
  if (pair && !writeAll(layoutFd_, layout_.data(), layout_.size())) return fail(errno);
  // Written: each new file lets in whom the old one did, before the flush,
  // so that a rewrite a later open completes has them as well.
  if (dataSharing_)
    if (const int e = takeAccess(dataFd_, *dataSharing_)) return fail(e);
  if (pair && layoutSharing_)
    if (const int e = takeAccess(layoutFd_, *layoutSharing_)) return fail(e);
  if (int e = faultAt(RewriteStep::Flush)) return fail(e);
  if (!syncFd(dataFd_)) return fail(errno);
  if (pair && !syncFd(layoutFd_)) return fail(errno);
  struct stat st {};
  ino_t dataIno = ::fstat(dataFd_, &st) == 0 ? st.st_ino : 0;
  ino_t layoutIno = pair && ::fstat(layoutFd_, &st) == 0 ? st.st_ino : 0;
  // The new data file, locked as the old one is, is handed to the reopen
  // of the data file once it has taken the name. Both work files stay open,
  // their locks held, until they have taken their names.
  const bool carry = carryLock_ && ::flock(dataFd_, LOCK_EX | LOCK_NB) == 0;
  const int dir = dataAt_.dir;
  const int layoutDir = pair ? layoutAt_.dir : -1;
  const std::string dataOld = dataWorkName_ + ".old", layoutOld = layoutWorkName_ + ".old";

  if (pair) {
    // The commit record: once it stands, the new pair is complete on disk
    // and recoverRewrite() finishes the renames after a kill. It holds its
    // writer's lock until the pair stands, so that no repair completes it
    // while this run still may put the old pair back.
    if (int e = faultAt(RewriteStep::Journal)) return fail(e);
    std::string tmp;
    // The record holds names only, and a copy of another user completing the
    // rewrite has to read it: it is made as any new file.
    journalFd_ = makeUnique(dir, ".KWORK-", ".jnl", 0666, tmp);
    if (journalFd_ < 0) return fail(errno);
    std::string text = std::string(kJournalTag) + "\n" + dataWork_ + "\n" + dataTarget_ + "\n" +
                       std::to_string(static_cast<unsigned long long>(dataIno)) + "\n" + layoutWork_ + "\n" +
                       layoutTarget_ + "\n" + std::to_string(static_cast<unsigned long long>(layoutIno)) + "\n";
    const bool ok = writeAll(journalFd_, text.data(), text.size()) && syncFd(journalFd_);
    int e = errno;
    if (!ok || ::renameat(dir, tmp.c_str(), dir, journal_.c_str()) != 0) {
      if (ok) e = errno;
      ::unlinkat(dir, tmp.c_str(), 0);
      return fail(e);
    }
    // A record that may not outlast a power cut completes nothing.
    if (!syncFolder(dir, dataTarget_.c_str())) {
      e = errno;
      ::unlinkat(dir, journal_.c_str(), 0);
      return fail(e);
    }
  }

  bool dataHadOld = false, layoutHadOld = false;
  int e = faultAt(RewriteStep::RenameData);
  if (!e)
    e = existing_ == Existing::Keep ? placeNew(dir, dataWorkName_, dir, dataAt_.name)
                                    : replaceOne(dir, dataWorkName_, dir, dataAt_.name, dataOld, dataHadOld);
  if (e) {
    e = renameFailure(e, dataFd_);
    if (pair) ::unlinkat(dir, journal_.c_str(), 0);
    return fail(e);
  }
  if (pair) {
    e = faultAt(RewriteStep::RenameLayout);
    if (!e) e = replaceOne(dir, layoutWorkName_, layoutDir, layoutAt_.name, layoutOld, layoutHadOld);
    if (e) {
      e = renameFailure(e, layoutFd_);
      // Put the old data file back. The new one first returns to its work
      // name, so that a kill in between still finds a pair to complete.
      if (::renameat(dir, dataAt_.name.c_str(), dir, dataWorkName_.c_str()) != 0) {
        // It cannot go back: the commit record stays, with both new files,
        // so that the next open completes the new pair.
        err_ = e;
        begun_ = false;
        abandon();
        return false;
      }
      if (dataHadOld) ::renameat(dir, dataOld.c_str(), dir, dataAt_.name.c_str());
      syncFolder(dir, dataTarget_.c_str());
      ::unlinkat(dir, journal_.c_str(), 0);
      syncFolder(dir, dataTarget_.c_str());
      ::unlinkat(dir, dataOld.c_str(), 0);
      return fail(e);
    }
  }
  // The new pair stands, whether or not its names reach the disk; when
  // they may not, the end of the run says so.
  forgetUnsynced(dataTarget_);
  namedOnDisk_ = syncFolder(dir, dataTarget_.c_str());
  if (!namedOnDisk_) unsyncedRewrites().push_back({dataTarget_, errno ? errno : EIO, dataSharing_.has_value()});
  committed_ = true;
  begun_ = false;
  if (carry) {
    // The data file's lock is the only one it keeps.
    dropHold(dataFd_);
    RecFile::handOver(dataFd_);
    dataFd_ = -1;
  }
  for (int* fd : {&dataFd_, &layoutFd_, &oldFd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  // From here on the new pair stands; a failure only leaves a spare file.
  faultAt(RewriteStep::Finish);
  if (dataHadOld) ::unlinkat(dir, dataOld.c_str(), 0);
  if (layoutHadOld) ::unlinkat(dir, layoutOld.c_str(), 0);
  if (pair) ::unlinkat(dir, journal_.c_str(), 0);
  if (journalFd_ >= 0) ::close(journalFd_);
  journalFd_ = -1;
  syncFolder(dir, dataTarget_.c_str());
  return true;
}

void recoverRewrite(const QString& dataPath) {
  // Where the rewrite wrote: the data file itself when the path is this
  // user's link; another user's link leads nowhere.
  Reached at;
  const int fd = reachFile(QByteArray::fromStdString(dataPath.toStdString()), O_PATH, at);
  if (fd >= 0) ::close(fd);
  if (at.dir < 0 || (fd < 0 && errno != ENOENT)) return;
  completeRecord(at.dir, at.path);
  // Work files no writer holds.
  removeLeftWork(at.dir);
}

bool refuseWhenBusy(Program& p) {
  if (!p.busy) return false;
  beep();
  return true;
}

bool mayStartWholeFileOp(Program& p) {
  if (p.busy || p.store.widthChangePending) {
    beep();
    return false;
  }
  return true;
}

void refuseReadOnly(Program& p) {
  beep();
  p.msgOK(QStringLiteral("書き込み禁止ﾌｧｲﾙです。解除は｢ﾌｧｲﾙ(F)｣-｢書き込み禁止設定/解除｣を選ぶか、ReadOnly表示ラベルをｸﾘｯｸしてください。"),
          QStringLiteral("書き込み禁止の注意"));
}

bool checkWritable(Program& p, bool replaces) {
  if (p.store.dataPath.isEmpty() || !p.store.file1.isOpen()) {
    beep();  // no document is open
    return false;
  }
  // Renaming over a file one may not write succeeds on this system, so the
  // file's own write permission is what decides.
  const std::string path = p.store.dataPath.toStdString();
  struct stat st {};
  bool ok = ::stat(path.c_str(), &st) != 0 || ((st.st_mode & S_IWUSR) != 0 && ::access(path.c_str(), W_OK) == 0);
  if (ok && p.store.file1.isOpen() && !p.store.file1.writable()) ok = false;
  if (!ok) {
    refuseReadOnly(p);
    return false;
  }
  // The new file is made beside the old one: the folder must take it.
  if (replaces) {
    const std::string folder = folderOfStd(resolvedTarget(p.store.dataPath));
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      beep();
      p.msgOK(QStringLiteral("このﾌｧｲﾙのあるﾌｫﾙﾀﾞに書き込みができないため、ﾌｧｲﾙ全体の書き換えはできません。"),
              QStringLiteral("書き込み禁止の注意"));
      return false;
    }
  }
  return true;
}

QString rewriteFailureCause(int err) {
  if (err == ENOSPC || err == EDQUOT) return QStringLiteral("ディスクの空きが足りません。");
  if (err == EFBIG) return QStringLiteral("ﾌｧｲﾙが大きくなりすぎました。");
  if (err == EBUSY) return QStringLiteral("他のvokｶﾙｸで開かれているﾌｧｲﾙです。");
  if (err == EACCES || err == EPERM || err == EROFS) return QStringLiteral("ﾌｫﾙﾀﾞに書き込みができません。");
  return err ? writeFailureCause(
                   err, QStringLiteral("｢ﾌｧｲﾙ(F)｣-｢別の名前で保存｣で自分のﾌｧｲﾙにしてから、そのﾌｧｲﾙで行ってください。"))
             : QString();
}

void reportRewriteFailure(Program& p, int err) { reportRewriteFailure(p, rewriteFailureCause(err)); }

void reportRewriteFailure(Program& p, const QString& cause) {
  beep();
  p.msgOK(QStringLiteral("ﾌｧｲﾙの書き換えができませんでした。") + cause + QStringLiteral("元のﾌｧｲﾙはそのままです。"),
          QStringLiteral("書き込みエラー"));
}

bool tellUnsyncedRewrite(Program& p, const QString& path, bool named) {
  const std::string target = resolvedTarget(path);
  auto& all = unsyncedRewrites();
  const auto it = std::find_if(all.begin(), all.end(), [&](const Unsynced& e) { return e.target == target; });
  if (it == all.end()) return false;
  const Unsynced u = *it;
  all.erase(it);
  beep();
  p.msgOK((named ? path + QStringLiteral(" は") : QStringLiteral("ﾌｧｲﾙは")) +
              (u.replaced ? QStringLiteral("書き換えましたが、") : QStringLiteral("書き込みましたが、")) +
              QStringLiteral("ﾌｫﾙﾀﾞの記録をﾃﾞｨｽｸに書き込めませんでした。") + fileCause(u.err) +
              (u.replaced ? QStringLiteral("停電などで電源が切れると、書き換える前のﾌｧｲﾙに戻ることがあります。")
                          : QStringLiteral("停電などで電源が切れると、このﾌｧｲﾙはなくなることがあります。")),
          QStringLiteral("書き込みエラー"));
  return true;
}

bool reopenFile1(Program& p) {
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  const bool opened = s.file1.open(s.dataPath.toStdString(), RecFile::Lock::Exclusive);
  tellUnsyncedRewrite(p, s.dataPath, false);
  return opened;
}

int writeWholeFile(Program& p, const QString& path, std::string_view bytes, mode_t newMode) {
  FileRewrite rw(path, QString());
  rw.setNewFileMode(newMode);
  if (!rw.begin() || !rw.append(bytes) || !rw.commit()) return rw.error() ? rw.error() : EIO;
  tellUnsyncedRewrite(p, path);
  return 0;
}

namespace {

class RewrittenFile : public WholeFile {
 public:
  RewrittenFile(const QString& path, FileRewrite::Existing existing) : rw_(path, QString(), existing) {
    rw_.begin();
  }
  bool append(std::string_view bytes) override { return rw_.append(bytes); }
  bool commit() override {
    if (!rw_.commit()) return false;
    // The name is said by the file's own writer, with its own words.
    const std::string& target = rw_.target();
    auto& all = unsyncedRewrites();
    for (const Unsynced& u : all)
      if (u.target == target) folderErr_ = u.err;
    forgetUnsynced(target);
    return true;
  }
  int error() const override { return rw_.error(); }
  bool namedOnDisk() const override { return rw_.namedOnDisk(); }
  int folderError() const override { return folderErr_; }

 private:
  FileRewrite rw_;
  int folderErr_ = 0;
};

}  // namespace

std::unique_ptr<WholeFile> openWholeFile(const QString& path) {
  return std::make_unique<RewrittenFile>(path, FileRewrite::Existing::Replace);
}

std::unique_ptr<WholeFile> openNewWholeFile(const QString& path) {
  return std::make_unique<RewrittenFile>(path, FileRewrite::Existing::Keep);
}

QString outputRefusalWords(int err, const QString& goOn) {
  const QString way = err ? wayOn(err, goOn) : QString();
  return QStringLiteral("出力ﾌｧｲﾙが開けません。") + (err ? fileCause(err) : QString()) +
         (way.isEmpty() ? QStringLiteral("もう一度確認してください") : way);
}

bool appendTail(FileRewrite& rw, const RecFile& f, int recLen) {
  const int64_t size = f.size();
  if (size <= 0 || recLen <= 0 || size % recLen == 0) return true;
  const int64_t from = size / recLen * recLen;
  std::string tail(static_cast<size_t>(size - from), '\0');
  size_t done = 0;
  while (done < tail.size()) {
    ssize_t r = ::pread(f.fd(), tail.data() + done, tail.size() - done, static_cast<off_t>(from) + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return rw.append(tail);
}

RecordReader::RecordReader(const RecFile& f, int recLen, int64_t first) : f_(f), recLen_(recLen), nextRec_(first) {
  int64_t size = f.size();
  count_ = size <= 0 ? 0 : size / recLen;
}

const char* RecordReader::next() {
  if (nextRec_ > count_ || failed_) return nullptr;
  if (nextRec_ >= bufFirst_ + bufCount_ || nextRec_ < bufFirst_) {
    int64_t per = std::max<int64_t>(1, static_cast<int64_t>(kWriteBlock) / recLen_);
    int64_t n = std::min(per, count_ - nextRec_ + 1);
    buf_.resize(static_cast<size_t>(n * recLen_));
    size_t done = 0;
    off_t off = static_cast<off_t>((nextRec_ - 1) * recLen_);
    while (done < buf_.size()) {
      ssize_t r = ::pread(f_.fd(), buf_.data() + done, buf_.size() - done, off + static_cast<off_t>(done));
      if (r < 0) {
        if (errno == EINTR) continue;
        failed_ = true;
        return nullptr;
      }
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    if (done < buf_.size()) {
      // The file shrank under us: only whole records count.
      n = static_cast<int64_t>(done) / recLen_;
      count_ = nextRec_ - 1 + n;
      if (n == 0) return nullptr;
    }
    bufFirst_ = nextRec_;
    bufCount_ = n;
  }
  const char* r = buf_.data() + (nextRec_ - bufFirst_) * recLen_;
  ++nextRec_;
  return r;
}

int StepProgress::percent(int64_t done, int64_t total) {
  if (total <= 0) return 100;
  return static_cast<int>(std::nearbyint(100.0 * static_cast<double>(done) / static_cast<double>(total)));
}

bool StepProgress::afterStep(bool shown) {
  // The event loop is what lets the stop button act; running it for every
  // one of a million records would cost more than the work itself.
  if (shown || ++sinceEvents_ >= 256) {
    sinceEvents_ = 0;
    p_.processEvents();
  }
  return !stopRequested(p_);
}

ItemCells::ItemCells(Program& p, int item, int64_t first)
    : p_(p),
      start_(static_cast<size_t>(p.store.layout.itemStart[static_cast<size_t>(item)] - 1)),
      width_(static_cast<size_t>(std::max(0, p.store.layout.itemWidth[static_cast<size_t>(item)]))),
      recLen_(recordLength(p, p.store.file1)),
      nextRec_(first) {
  if (!p.store.previewReshapes() && recLen_ > 0 && first >= 1) reader_.emplace(p.store.file1, recLen_, first);
}

std::string_view ItemCells::next() {
  const char* got = reader_ ? reader_->next() : nullptr;
  std::string_view row;
  if (got) {
    row = std::string_view(got, static_cast<size_t>(recLen_));
  } else {
    getREC(p_, nextRec_, rec_);
    row = rec_;
  }
  ++nextRec_;
  return start_ < row.size() ? row.substr(start_, width_) : std::string_view();
}

}  // namespace vok
