#include "store/Rewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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

// A new file in folder whose name starts with prefix and the process id and
// ends with suffix; the random middle makes it unique. It is made with mode
// under the user's umask.
int makeUnique(const std::string& folder, const char* prefix, const char* suffix, mode_t mode, std::string& path) {
  static std::mt19937_64 rng{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string mid;
    for (int k = 0; k < 6; ++k) mid += kChars[rng() % (sizeof kChars - 1)];
    std::string t = folder + prefix + std::to_string(::getpid()) + "-" + mid + suffix;
    int fd = ::open(t.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      path = t;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// The work file for target: one that replaces a file is its writer's alone
// until written, and the old file's group is its group from the start (see
// FileSharing.h); a file new under its name is made as any new file of the
// user's, as it stays. -1 with errno set.
int makeWorkFile(const std::string& folder, const char* prefix, const std::string& target,
                 std::optional<Sharing>& sharing, std::string& path) {
  sharing.reset();
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    sharing.emplace();
    if (!sharingOf(target.c_str(), *sharing)) return -1;
  }
  const int fd = makeUnique(folder, prefix, ".QQQ", sharing ? kOwnerOnly : 0666, path);
  if (fd < 0 || !sharing) return fd;
  if (const int e = takeGroup(fd, *sharing)) {
    ::close(fd);
    ::unlink(path.c_str());
    path.clear();
    errno = e;
    return -1;
  }
  return fd;
}

ino_t inodeOf(const std::string& path, bool& exists) {
  struct stat st {};
  exists = ::stat(path.c_str(), &st) == 0;
  return exists ? st.st_ino : 0;
}

// The new file of work takes target's name. When target exists, a second
// name for it (old) is made first, so that the old file can be put back.
// Returns 0 or the errno of the failure (then nothing has changed).
int replaceOne(const std::string& work, const std::string& target, const std::string& old, bool& haveOld) {
  haveOld = false;
  ::unlink(old.c_str());
  if (::access(target.c_str(), F_OK) == 0) haveOld = ::link(target.c_str(), old.c_str()) == 0;
  if (::rename(work.c_str(), target.c_str()) != 0) {
    int e = errno;
    if (haveOld) ::unlink(old.c_str());
    haveOld = false;
    return e;
  }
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

std::string journalPathFor(const std::string& dataTarget) {
  return folderOfStd(dataTarget) + ".vokcommit-" + nameOfStd(dataTarget);
}

// Why no writer replaces what lies under target (its links followed
// already): 0 when nothing is there or it may be replaced, as far as what
// it is and its mark say (its owner is the sharing's to keep). Only a
// plain file is replaced, as the results file is written only as one: a
// pipe or a device is named as what it is, whoever made it.
int refusalOf(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return 0;
  // A link put there since the name was followed is replaced, not followed.
  if (S_ISLNK(st.st_mode)) return st.st_uid == ::geteuid() || st.st_uid == 0 ? 0 : kForeignLink;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return kNotPlainFile;
  return isWriteProtected(target.c_str(), st) ? kReadOnlyFile : 0;
}

// The work names a commit record in folder names: they wait for the repair
// that completes it, whatever became of the run that wrote it.
std::vector<std::string> namedByRecords(const std::string& folder, const std::vector<std::string>& records) {
  std::vector<std::string> named;
  for (const std::string& r : records) {
    FILE* f = std::fopen((folder + r).c_str(), "rb");
    if (!f) continue;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
      std::string s(line);
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      named.push_back(nameOfStd(s));
    }
    std::fclose(f);
  }
  return named;
}

// The process that made a work file of this name is gone.
bool workOfGoneRun(const std::string& name, const char* prefix) {
  const std::string n = nameOfStd(name);
  if (n.rfind(prefix, 0) != 0) return false;
  char* end = nullptr;
  const long pid = std::strtol(n.c_str() + std::strlen(prefix), &end, 10);
  if (pid <= 0 || !end || *end != '-' || pid == ::getpid()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A commit record left for target by a killed process: its new pair was
// complete on disk, so the renames are completed. onlyOfGoneRuns: not while
// the run that wrote it may still be completing it.
void completeRecord(const std::string& target, bool onlyOfGoneRuns) {
  const std::string folder = folderOfStd(target);
  const std::string journal = journalPathFor(target);
  if (FILE* f = std::fopen(journal.c_str(), "rb")) {
    char line[4096];
    std::vector<std::string> lines;
    while (std::fgets(line, sizeof line, f)) {
      std::string s(line);
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      lines.push_back(s);
    }
    std::fclose(f);
    if (onlyOfGoneRuns && !(lines.size() >= 2 && workOfGoneRun(lines[1], ".WORK-"))) return;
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
    if (valid) {
      bool ok = true;
      for (int k = 0; k < 2; ++k) {
        const std::string work = at(lines[1 + 3 * k]);
        const std::string tgt = at(lines[2 + 3 * k]);
        const ino_t ino = static_cast<ino_t>(std::strtoull(lines[3 + 3 * k].c_str(), nullptr, 10));
        bool te = false, we = false;
        ino_t ti = inodeOf(tgt, te), wi = inodeOf(work, we);
        if (te && ti == ino) continue;
        if (we && wi == ino) {
          if (::rename(work.c_str(), tgt.c_str()) != 0) ok = false;
        } else {
          ok = false;
        }
      }
      syncFolderOf(target.c_str());
      if (ok) {
        ::unlink((at(lines[1]) + ".old").c_str());
        ::unlink((at(lines[4]) + ".old").c_str());
        ::unlink(journal.c_str());
        syncFolderOf(target.c_str());
      }
    } else {
      // Not complete (it was never put in place by a finished write), or not
      // one of ours: nothing to complete.
      ::unlink(journal.c_str());
    }
  }
}

// Removes the work files in folder of runs that are gone (killed, or the
// machine stopped), but none that a commit record names.
void removeDeadWork(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;  // a drop folder: nothing here can be listed
  std::vector<std::string> stale, records;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n.rfind(".vokcommit-", 0) == 0) {
      records.push_back(n);
      continue;
    }
    if (workOfGoneRun(n, ".WORK-") || workOfGoneRun(n, ".KWORK-")) stale.push_back(n);
  }
  ::closedir(d);
  if (stale.empty()) return;
  const std::vector<std::string> keep = namedByRecords(folder, records);
  for (const std::string& n : stale) {
    // A record's work file, or its second name of the old file.
    const bool named = std::any_of(keep.begin(), keep.end(), [&](const std::string& k) {
      return !k.empty() && (n == k || n == k + ".old");
    });
    if (!named) ::unlink((folder + n).c_str());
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

FileRewrite::FileRewrite(const QString& dataPath, const QString& layoutPath) {
  int dataRefused = 0, layoutRefused = 0;
  dataTarget_ = resolvedTarget(dataPath, &dataRefused);
  layoutTarget_ = resolvedTarget(layoutPath, &layoutRefused);
  refused_ = dataRefused ? dataRefused : layoutRefused;
  folder_ = folderOfStd(dataTarget_);
  journal_ = journalPathFor(dataTarget_);
}

FileRewrite::~FileRewrite() { abandon(); }

bool FileRewrite::fail(int err) {
  err_ = err ? err : EIO;
  abandon();
  return false;
}

bool FileRewrite::begin() {
  abandon();
  err_ = 0;
  committed_ = false;
  written_ = 0;
  buf_.clear();
  if (int e = faultAt(RewriteStep::Create)) return fail(e);
  if (refused_) return fail(refused_);
  if (const int e = refusalOf(dataTarget_)) return fail(e);
  if (!layoutTarget_.empty())
    if (const int e = refusalOf(layoutTarget_)) return fail(e);
  // What killed runs left here goes before this run adds its own: a pair
  // they left between its renames completed first.
  completeRecord(dataTarget_, true);
  removeDeadWork(folder_);
  struct stat st {};
  const bool exists = ::stat(dataTarget_.c_str(), &st) == 0;
  if (exists && !RecFile::lockedHere(st.st_dev, st.st_ino)) {
    // A file another copy of the program has open for writing is not
    // replaced under it; holding a shared lock for the rewrite keeps a copy
    // that starts meanwhile from writing it.
    // Without waiting: a pipe under the name holds nothing up.
    guardFd_ = ::open(dataTarget_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (guardFd_ >= 0 && ::flock(guardFd_, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) return fail(EBUSY);
  }
  dataFd_ = makeWorkFile(folder_, ".WORK-", dataTarget_, dataSharing_, dataWork_);
  if (dataFd_ < 0) return fail(errno);
  begun_ = true;
  // The replaced file's lock moves to the new one before it takes the name.
  carryLock_ = exists && RecFile::lockedHere(st.st_dev, st.st_ino);
  if (!layoutTarget_.empty()) {
    layoutFd_ = makeWorkFile(folder_, ".KWORK-", layoutTarget_, layoutSharing_, layoutWork_);
    if (layoutFd_ < 0) return fail(errno);
  }
  buf_.reserve(kWriteBlock + 65536);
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
  if (dataFd_ >= 0) ::close(dataFd_);
  if (layoutFd_ >= 0) ::close(layoutFd_);
  if (guardFd_ >= 0) ::close(guardFd_);
  dataFd_ = layoutFd_ = guardFd_ = -1;
  if (begun_ && !committed_) {
    if (!dataWork_.empty()) ::unlink(dataWork_.c_str());
    if (!layoutWork_.empty()) ::unlink(layoutWork_.c_str());
  }
  begun_ = false;
  buf_.clear();
  buf_.shrink_to_fit();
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
  // The new data file, locked as the old one is, stays open until it has
  // taken the name; then it is handed to the reopen of the data file.
  int lockedFd = -1;
  if (carryLock_ && ::flock(dataFd_, LOCK_EX | LOCK_NB) == 0) {
    lockedFd = dataFd_;
  } else {
    ::close(dataFd_);
  }
  dataFd_ = -1;
  struct LockedFd {
    int& fd;
    ~LockedFd() {
      if (fd >= 0) ::close(fd);
    }
  } keepUntilDone{lockedFd};
  if (layoutFd_ >= 0) ::close(layoutFd_);
  layoutFd_ = -1;

  const std::string dataOld = dataWork_ + ".old", layoutOld = layoutWork_ + ".old";

  if (pair) {
    // The commit record: once it stands, the new pair is complete on disk
    // and recoverRewrite() finishes the renames after a kill.
    if (int e = faultAt(RewriteStep::Journal)) return fail(e);
    std::string tmp;
    // The record holds names only, and a copy of another user completing the
    // rewrite has to read it: it is made as any new file.
    int jfd = makeUnique(folder_, ".KWORK-", ".jnl", 0666, tmp);
    if (jfd < 0) return fail(errno);
    std::string text = std::string(kJournalTag) + "\n" + dataWork_ + "\n" + dataTarget_ + "\n" +
                       std::to_string(static_cast<unsigned long long>(dataIno)) + "\n" + layoutWork_ + "\n" +
                       layoutTarget_ + "\n" + std::to_string(static_cast<unsigned long long>(layoutIno)) + "\n";
    bool ok = writeAll(jfd, text.data(), text.size()) && syncFd(jfd);
    int e = errno;
    ::close(jfd);
    if (!ok || ::rename(tmp.c_str(), journal_.c_str()) != 0) {
      if (ok) e = errno;
      ::unlink(tmp.c_str());
      return fail(e);
    }
    // A record that may not outlast a power cut completes nothing.
    if (!syncFolderOf(dataTarget_.c_str())) {
      e = errno;
      ::unlink(journal_.c_str());
      return fail(e);
    }
  }

  bool dataHadOld = false, layoutHadOld = false;
  int e = faultAt(RewriteStep::RenameData);
  if (!e) e = replaceOne(dataWork_, dataTarget_, dataOld, dataHadOld);
  if (e) {
    if (pair) ::unlink(journal_.c_str());
    return fail(e);
  }
  if (pair) {
    e = faultAt(RewriteStep::RenameLayout);
    if (!e) e = replaceOne(layoutWork_, layoutTarget_, layoutOld, layoutHadOld);
    if (e) {
      // Put the old data file back. The new one first returns to its work
      // name, so that a kill in between still finds a pair to complete.
      if (::rename(dataTarget_.c_str(), dataWork_.c_str()) != 0) {
        // It cannot go back: the commit record stays, with both new files,
        // so that the next open completes the new pair.
        err_ = e;
        begun_ = false;
        return false;
      }
      if (dataHadOld) ::rename(dataOld.c_str(), dataTarget_.c_str());
      syncFolderOf(dataTarget_.c_str());
      ::unlink(journal_.c_str());
      syncFolderOf(dataTarget_.c_str());
      ::unlink(dataOld.c_str());
      return fail(e);
    }
  }
  // The new pair stands, whether or not its names reach the disk; when
  // they may not, the end of the run says so.
  forgetUnsynced(dataTarget_);
  namedOnDisk_ = syncFolderOf(dataTarget_.c_str());
  if (!namedOnDisk_) unsyncedRewrites().push_back({dataTarget_, errno ? errno : EIO, dataSharing_.has_value()});
  committed_ = true;
  begun_ = false;
  RecFile::handOver(lockedFd);
  lockedFd = -1;
  if (guardFd_ >= 0) ::close(guardFd_);
  guardFd_ = -1;
  // From here on the new pair stands; a failure only leaves a spare file.
  faultAt(RewriteStep::Finish);
  if (dataHadOld) ::unlink(dataOld.c_str());
  if (layoutHadOld) ::unlink(layoutOld.c_str());
  if (pair) ::unlink(journal_.c_str());
  syncFolderOf(dataTarget_.c_str());
  return true;
}

void recoverRewrite(const QString& dataPath) {
  // Where the rewrite wrote: the data file itself when the path is a link.
  const std::string target = resolvedTarget(dataPath);
  completeRecord(target, false);
  // Work files of processes that are gone.
  removeDeadWork(folderOfStd(target));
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

int writeWholeFile(Program& p, const QString& path, std::string_view bytes) {
  FileRewrite rw(path, QString());
  if (!rw.begin() || !rw.append(bytes) || !rw.commit()) return rw.error() ? rw.error() : EIO;
  tellUnsyncedRewrite(p, path);
  return 0;
}

namespace {

class RewrittenFile : public WholeFile {
 public:
  explicit RewrittenFile(const QString& path) : path_(path), rw_(path, QString()) { rw_.begin(); }
  bool append(std::string_view bytes) override { return rw_.append(bytes); }
  bool commit() override {
    if (!rw_.commit()) return false;
    // The name is said by the file's own writer, with its own words.
    const std::string target = resolvedTarget(path_);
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
  QString path_;
  FileRewrite rw_;
  int folderErr_ = 0;
};

}  // namespace

std::unique_ptr<WholeFile> openWholeFile(const QString& path) { return std::make_unique<RewrittenFile>(path); }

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
