// The one writer against others in the folder: a colleague swapping the
// user's file for a link while it saves, a copy of the program whose
// process this machine cannot see, a copy still between its renames.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "platform/FileCause.h"
#include "platform/FileSharing.h"
#include "platform/sharing_fixture.h"
#include "store/RecFile.h"
#include "store/Rewrite.h"

using namespace vok;
using namespace vok::test;

namespace {

// Counts the processes of a race share.
struct RaceCounts {
  std::atomic<int> stop{0};
  std::atomic<int> saves{0}, foreignRefusals{0}, otherRefusals{0}, opensOfTheLinkTarget{0};
  std::atomic<int> sharedWrongly{0}, publicChanged{0}, swaps{0};
  std::atomic<long> secretBytesRead{0};
};

RaceCounts* sharedCounts() {
  void* m = ::mmap(nullptr, sizeof(RaceCounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  return m == MAP_FAILED ? nullptr : new (m) RaceCounts;
}

// Becomes uid, a member of group only; false when it cannot.
bool become(uid_t uid, gid_t group) {
  const gid_t groups[1] = {group};
  return ::setgroups(1, groups) == 0 && ::setgid(group) == 0 && ::setuid(uid) == 0;
}

pid_t forkAs(uid_t uid, gid_t group, const std::function<void()>& act) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (!become(uid, group)) ::_exit(2);
    act();
    ::_exit(0);
  }
  return child;
}

// Read by descriptor: a stream's buffer, made and filled by the sanitizer
// at every open, was most of the colleague's time between its swaps.
std::string bytesOf(const std::string& path) {
  std::string out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[256];
  ssize_t n = 0;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return out;
}

// The user's private file in a group's folder (setgid, 2775), a file of the
// user's that all may read beside it, and a colleague of the group who, as
// fast as it can, swaps the private file's name with a link of its own to
// the readable file, and back, reading what it can under both names, while
// the user saves the private file and opens it as a data file. Every save
// either replaces the private file, keeping its sharing, or is refused as
// going through another user's link; no file of the user's takes another's
// mode or group, the colleague reads nothing of what the user saved, and
// no open reads the colleague's link's target. The saves are dealt out to
// so many tests, each racing a colleague of its own in a folder of its own:
// the colleague spins all through the user's saves, and the two hundred in
// one test took up to 3 CPU-s under the sanitizers on a busy machine.
constexpr int kRaceParts = 2;
class RewriteRaceSwap : public ::testing::TestWithParam<int> {};

TEST_P(RewriteRaceSwap, AColleagueSwappingTheNameForALinkGetsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "the user and the colleague are two other users: root makes them";
  constexpr int kSaves = 200 / kRaceParts;
  constexpr int kOtherFiles = 3000;  // a full folder: a longer look between the checks
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
  const std::string folder = tmp.path().toStdString() + "/shared";
  const gid_t group = usersGroup();
  ASSERT_EQ(::mkdir(folder.c_str(), 0775), 0);
  ASSERT_EQ(::chown(folder.c_str(), 0, group), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
  const std::string priv = folder + "/private.txt", pub = folder + "/public.txt";
  const auto plant = [&](const std::string& path, const char* bytes, gid_t gid, mode_t mode) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(bytes, f);
    std::fclose(f);
    ASSERT_EQ(::chown(path.c_str(), kNobody, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  };
  ASSERT_NO_FATAL_FAILURE(plant(priv, "SECRET-old", group, 0600));
  ASSERT_NO_FATAL_FAILURE(plant(pub, "public", kNobody, 0644));
  for (int k = 0; k < kOtherFiles; ++k) {
    const std::string n = folder + "/other-" + std::to_string(k);
    const int fd = ::open(n.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  RaceCounts* c = sharedCounts();
  ASSERT_NE(c, nullptr);

  const pid_t colleague = forkAs(kColleague, group, [&] {
    const std::string lnk = folder + "/.swap";
    if (::symlink("public.txt", lnk.c_str()) != 0) ::_exit(3);
    // Bounded; stopped by the user's end long before.
    for (long round = 0; round < 50'000'000 && !c->stop.load(); ++round) {
      // A save that took the link's place leaves the user's file under the
      // link's name: the link is made again.
      struct stat st {};
      if (::lstat(lnk.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        ::unlink(lnk.c_str());
        if (::symlink("public.txt", lnk.c_str()) != 0) continue;
      }
      if (::renameat2(AT_FDCWD, priv.c_str(), AT_FDCWD, lnk.c_str(), RENAME_EXCHANGE) != 0) continue;
      c->swaps++;
      for (const std::string& n : {priv, lnk}) {
        const std::string got = bytesOf(n);
        if (got.find("SECRET") != std::string::npos) c->secretBytesRead += static_cast<long>(got.size());
      }
      ::renameat2(AT_FDCWD, priv.c_str(), AT_FDCWD, lnk.c_str(), RENAME_EXCHANGE);
    }
  });
  ASSERT_GT(colleague, 0);

  const pid_t user = forkAs(kNobody, group, [&] {
    // Every plain file of the user's in the folder but the readable one
    // keeps the private file's sharing; the readable one stays as it was.
    // The folder is read entry by entry, the other files passed over by
    // name: a sorted listing of the whole folder as texts was nine tenths
    // of the user's time, and the colleague spun all through it.
    const auto check = [&] {
      DIR* d = ::opendir(folder.c_str());
      if (!d) return;
      while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == ".." || n.compare(0, 6, "other-") == 0) continue;
        struct stat st {};
        const std::string p = folder + "/" + n;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != kNobody) continue;
        if (n == "public.txt") {
          if ((st.st_mode & 07777) != 0644 || st.st_gid != kNobody || bytesOf(p) != "public") c->publicChanged++;
        } else if ((st.st_mode & 07777) != 0600 || st.st_gid != group) {
          c->sharedWrongly++;
        }
      }
      ::closedir(d);
    };
    for (int k = 0; k < kSaves; ++k) {
      FileRewrite rw(QString::fromStdString(priv), QString());
      const std::string bytes = "SECRET-" + std::to_string(k);
      if (rw.begin() && rw.append(bytes) && rw.commit())
        c->saves++;
      else if (rw.error() == kForeignLink)
        c->foreignRefusals++;
      else
        c->otherRefusals++;
      RecFile f;
      if (f.openRead(priv)) {
        Bytes rec;
        if (f.readBlock(1, 6, rec) && rec == "public") c->opensOfTheLinkTarget++;
      }
      check();
    }
  });
  ASSERT_GT(user, 0);
  int status = 0;
  ASSERT_TRUE(waitForChild(user, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  c->stop = 1;
  ASSERT_TRUE(waitForChild(colleague, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::fprintf(stderr, "saves %d, refused as another user's link %d, otherwise %d; swaps %d\n", c->saves.load(),
               c->foreignRefusals.load(), c->otherRefusals.load(), c->swaps.load());
  EXPECT_EQ(c->saves + c->foreignRefusals, kSaves) << "refused otherwise: " << c->otherRefusals;
  EXPECT_GT(c->saves, 0);
  EXPECT_EQ(c->sharedWrongly, 0);
  EXPECT_EQ(c->publicChanged, 0);
  EXPECT_EQ(c->secretBytesRead, 0);
  EXPECT_EQ(c->opensOfTheLinkTarget, 0);
  EXPECT_TRUE(QDir(QString::fromStdString(folder))
                  .entryList({QStringLiteral(".WORK-*"), QStringLiteral(".KWORK-*")}, QDir::Files | QDir::Hidden)
                  .isEmpty());
  ::munmap(c, sizeof(RaceCounts));
}
INSTANTIATE_TEST_SUITE_P(Halves, RewriteRaceSwap, ::testing::Range(0, kRaceParts));

// ---- Another copy's work files ----

// A pipe to pass a byte between processes: the moment one waits for.
struct Signal {
  int fd[2] = {-1, -1};
  Signal() { EXPECT_EQ(::pipe2(fd, O_CLOEXEC), 0); }
  ~Signal() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
  void send(char b) { EXPECT_EQ(::write(fd[1], &b, 1), 1); }
  char wait() {
    char b = 0;
    return ::read(fd[0], &b, 1) == 1 ? b : 0;
  }
};

// act's answer, run in a process of its own; 9 when it was killed.
int exitOf(const std::function<int()>& act) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(act());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 9;
}

// A small file written through the one writer: 0 or its errno.
int writeBytesThroughRewrite(const QString& path, const std::string& bytes) {
  FileRewrite rw(path, QString());
  return rw.begin() && rw.append(bytes) && rw.commit() ? 0 : rw.error();
}

// Runs act in a process whose id this machine's processes cannot see (a
// process id namespace of its own, numbered past any id here), as a copy
// on another machine sharing the folder, or in a container, is: its exit
// status, or -1 when no such process can be made here.
int runUnseen(const std::function<int()>& act) {
  std::fflush(nullptr);
  const pid_t outer = ::fork();
  if (outer == 0) {
    if (::unshare(CLONE_NEWPID) != 0) ::_exit(120);
    // The first process of the namespace; the copy is its child, given an
    // id above the highest this machine hands out.
    const pid_t first = ::fork();
    if (first == 0) {
      const int fd = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
      if (fd >= 0) {
        const char high[] = "4194000";
        if (::write(fd, high, sizeof high - 1) < 0) ::_exit(121);
        ::close(fd);
      }
      ::_exit(exitOf(act));
    }
    int status = 0;
    ::waitpid(first, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 122);
  }
  int status = 0;
  if (!waitForChild(outer, status) || !WIFEXITED(status) || WEXITSTATUS(status) >= 120) return -1;
  return WEXITSTATUS(status);
}

QStringList workFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral(".WORK-*"), QStringLiteral(".KWORK-*"), QStringLiteral(".vokcommit-*")},
                                QDir::Files | QDir::Hidden);
}

// A copy that writes the data file (and its layout) of folder, waiting
// halfway at `at` for the word to go on ('g') or to be killed there ('k').
int pausedCopy(const std::string& data, const std::string& layout, RewriteStep at, Signal& ready, Signal& go) {
  setRewriteFaultHook([&](RewriteStep s) {
    if (s == at) {
      ready.send('r');
      if (go.wait() == 'k') ::raise(SIGKILL);
    }
    return 0;
  });
  FileRewrite rw(QString::fromStdString(data), QString::fromStdString(layout));
  rw.setLayout("new layout");
  const bool ok = rw.begin() && rw.append("new data") && rw.commit();
  return ok ? 0 : 1;
}

// A copy that no process here can see keeps its work files from another
// copy's sweep (and the opening's repair) while it writes; once it is
// killed, the next write removes them. And a copy between its two renames
// keeps its commit record from the opening's repair, which completes it
// only once that copy is killed.
TEST(RewriteRace, AWorkFileIsLeftOverOnlyWhenNoWriterHoldsIt) {
  struct Case {
    const char* name;
    RewriteStep at;
    bool layout;  // a pair: the commit record is made
    char end;     // 'g': the copy goes on; 'k': it is killed there
  };
  const Case cases[] = {
      {"a copy writing, then done", RewriteStep::Flush, false, 'g'},
      {"a copy writing, then killed", RewriteStep::Flush, false, 'k'},
      {"a copy between its renames, then done", RewriteStep::RenameLayout, true, 'g'},
      {"a copy between its renames, then killed", RewriteStep::RenameLayout, true, 'k'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tmp;
    const QString folder = tmp.path();
    const std::string data = (folder + QStringLiteral("/data.txt")).toStdString();
    const std::string layout = c.layout ? (folder + QStringLiteral("/Kdata.txt")).toStdString() : std::string();
    writeBytes(QString::fromStdString(data), "old data");
    if (c.layout) writeBytes(QString::fromStdString(layout), "old layout");
    Signal ready, go;
    std::fflush(nullptr);
    const pid_t runner = ::fork();
    ASSERT_GE(runner, 0);
    if (runner == 0) {
      const auto copy = [&] { return pausedCopy(data, layout, c.at, ready, go); };
      // Unseen where this machine allows it; a plain other process else.
      const int r = runUnseen(copy);
      ::_exit(r >= 0 ? r : exitOf(copy));
    }
    ASSERT_EQ(ready.wait(), 'r');
    const QStringList held = workFiles(folder);
    ASSERT_FALSE(held.isEmpty());
    // Another copy writes beside it, and the data file is opened.
    EXPECT_EQ(writeBytesThroughRewrite(folder + QStringLiteral("/other.txt"), "other"), 0);
    recoverRewrite(QString::fromStdString(data));
    EXPECT_EQ(workFiles(folder), held);
    if (c.layout) {
      EXPECT_EQ(readBytes(QString::fromStdString(layout)), "old layout");
    }
    go.send(c.end);
    int status = 0;
    ASSERT_TRUE(waitForChild(runner, status));
    if (c.end == 'g') {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
      // The next write, or the next opening, finds them left over.
      if (c.layout)
        recoverRewrite(QString::fromStdString(data));
      else
        EXPECT_EQ(writeBytesThroughRewrite(folder + QStringLiteral("/other.txt"), "other"), 0);
    }
    EXPECT_TRUE(workFiles(folder).isEmpty()) << workFiles(folder).join(u' ').toStdString();
    const bool fresh = c.end == 'g' || c.layout;
    EXPECT_EQ(readBytes(QString::fromStdString(data)), fresh ? "new data" : "old data");
    if (c.layout) {
      EXPECT_EQ(readBytes(QString::fromStdString(layout)), "new layout");
    }
  }
}

}  // namespace
