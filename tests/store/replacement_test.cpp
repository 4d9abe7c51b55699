// Files the program replaces keep the owner, group and mode of the file
// they replace; files it makes anew get the usual mode under the user's
// umask; a folder that cannot be written is named as the reason a
// whole-file operation cannot run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "editing/ClipFile.h"
#include "mainwindow/SpeechSettingsFile.h"
#include "restructure_fixture.h"
#include "store/Backup.h"
#include "store/Restructure.h"
#include "store/Sort.h"
#include "store/Widths.h"

using namespace vok;
using vok::test::Doc;

namespace {

struct stat statOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.toStdString().c_str(), &st), 0) << path.toStdString();
  return st;
}

class UmaskScope {
 public:
  explicit UmaskScope(mode_t m) : old_(::umask(m)) {}
  ~UmaskScope() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(Replacement, KeepsOwnerGroupAndModeOfTheFileItReplaces) {
  Doc d({2, 4}, {{"a", "3"}, {"b", "1"}}, {"L", "R"});
  const QString layout = kFileName(d.data);
  ::chmod(d.data.toStdString().c_str(), 0664);
  ::chmod(layout.toStdString().c_str(), 0640);
  // Only the superuser may give a file away; anyone may keep their own.
  const bool root = ::geteuid() == 0;
  const uid_t uid = root ? 4321 : ::geteuid();
  const gid_t gid = root ? 5432 : ::getegid();
  if (root) {
    ASSERT_EQ(::chown(d.data.toStdString().c_str(), uid, gid), 0);
    ASSERT_EQ(::chown(layout.toStdString().c_str(), uid, gid), 0);
  }
  int a = 0, b = 1;
  autoWidth(d.p, a, b, 1);  // data and layout file replaced
  ASSERT_EQ(d.file().substr(0, 4), "a  3");
  for (const auto& [path, mode] : {std::pair{d.data, 0664}, std::pair{layout, 0640}}) {
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(mode)) << path.toStdString();
    EXPECT_EQ(st.st_uid, uid);
    EXPECT_EQ(st.st_gid, gid);
  }
}

TEST(Replacement, NewFilesGetTheUsualModeUnderTheUmask) {
  for (mode_t mask : {mode_t{022}, mode_t{027}}) {
    UmaskScope um(mask);
    Doc d({2, 4}, {{"a", "3"}, {"b", "1"}});
    ASSERT_TRUE(makeBackup(d.p));
    d.p.store.rangeMode = 2;
    d.p.store.rangeFirstREC = 1;
    d.p.store.rangeLastREC = 2;
    makeClipFile(d.p);
    // A layout file written where there was none (the item name box).
    const QString other = d.path(QStringLiteral("other.txt"));
    ASSERT_TRUE(writeKfile(d.p, other));
    ASSERT_EQ(writeSpeechSettings(d.p), QString());
    for (const QString& path : {d.path("data.vbk"), d.path("data.kbk"), clipFilePath(d.p), kFileName(other),
                                d.path("vokTalk"), d.path("mAgent")})
      EXPECT_EQ(statOf(path).st_mode & 07777, 0666 & ~mask) << path.toStdString() << " umask " << mask;
  }
}

// The checks themselves, as the user who meets them: the file may be
// written, its folder not (a sort, then a backup). The superuser may write
// any folder, so a process of its own takes another user's identity for it.
int sortAndBackUpInReadOnlyFolder(const QString& data, std::vector<std::pair<QString, QString>>& shown) {
  test::TestProgram t;
  t.p.store.dataPath = data;
  if (!readKfile(t.p, data) || !openDataFileSteps(t.p)) return 1;
  int64_t lo = 1, hi = 2;
  int key = 1, order = 1;
  qSort(t.p, lo, hi, key, order);
  makeBackup(t.p);
  shown = t.messages;
  return 0;
}

TEST(Replacement, AFolderThatCannotBeWrittenIsTheReasonGiven) {
  Doc d({2, 4}, {{"a", "3"}, {"b", "1"}}, {"L", "R"});
  d.p.store.file1.close();
  ::chmod(d.dir.path().toStdString().c_str(), 0755);  // another user passes through
  const QString folder = d.dir.path() + QStringLiteral("/locked");
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString data = folder + QStringLiteral("/data.txt");
  ASSERT_TRUE(QFile::copy(d.data, data));
  ASSERT_TRUE(QFile::copy(kFileName(d.data), kFileName(data)));
  ::chmod(data.toStdString().c_str(), 0666);
  ::chmod(kFileName(data).toStdString().c_str(), 0644);
  ::chmod(folder.toStdString().c_str(), 0555);
  const std::string before = test::readBytes(data);
  const QString expect = QStringLiteral("このﾌｧｲﾙのあるﾌｫﾙﾀﾞに書き込みができないため、ﾌｧｲﾙ全体の書き換えはできません。");
  const QString expectBackup = QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙを作れませんでした。ﾌｫﾙﾀﾞに書き込みができません。");
  if (::geteuid() != 0) {
    std::vector<std::pair<QString, QString>> shown;
    ASSERT_EQ(sortAndBackUpInReadOnlyFolder(data, shown), 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, expect);
    EXPECT_EQ(shown[1].first, expectBackup);
  } else {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
      std::vector<std::pair<QString, QString>> shown;
      if (sortAndBackUpInReadOnlyFolder(data, shown) != 0) _exit(3);
      _exit(shown.size() == 2 && shown[0].first == expect && shown[1].first == expectBackup ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(test::readBytes(data), before);
  ::chmod(folder.toStdString().c_str(), 0755);
}

}  // namespace
