// Whom a whole-file rewrite lets in: no one but the user while the new data
// and layout files are written, then whom the old pair let in; a file new
// under its name as any new file of the user's; and a user who cannot keep
// a file's group refused, with both files as they were.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include "TestSupport.h"
#include "platform/sharing_fixture.h"
#include "store/Rewrite.h"

namespace vok::test {
namespace {

// A data file and its layout file in a folder of their own.
struct Pair : TestProgram {
  QString data = path(QStringLiteral("data.txt"));
  QString layout = path(QStringLiteral("Kdata.txt"));
  void write() {
    writeBytes(data, "old records\r\n");
    writeBytes(layout, "old layout\r\n");
  }
  // The rewrite of both; err its error.
  bool rewrite(int& err) {
    FileRewrite rw(data, layout);
    const bool done = rw.begin() && rw.append("new records\r\n") && (rw.setLayout("new layout\r\n"), rw.commit());
    err = rw.error();
    return done;
  }
  QStringList workFiles() const {
    return QDir(dir.path()).entryList({QStringLiteral(".WORK-*"), QStringLiteral(".KWORK-*")}, QDir::Files | QDir::Hidden);
  }
};

// A refused rewrite leaves both files byte for byte, as shared as they were,
// and no work file behind.
void expectUntouched(Pair& t, const FileAccess& data, const FileAccess& layout) {
  EXPECT_EQ(readBytes(t.data), "old records\r\n");
  EXPECT_EQ(readBytes(t.layout), "old layout\r\n");
  EXPECT_EQ(accessOf(t.data), data);
  EXPECT_EQ(accessOf(t.layout), layout);
  EXPECT_TRUE(t.workFiles().isEmpty()) << t.workFiles().join(u' ').toStdString();
}

// Every work file the user alone may open while the pair is written;
// after, each file lets in whom it did, and one new under its name is made
// with the usual mode under the user's umask.
TEST(RewriteSharing, WorkFilesAreTheUsersAloneWhileWritten) {
  const mode_t umaskWas = ::umask(022);
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "replacing a pair" : "a new pair");
    Pair t;
    if (existed) {
      t.write();
      ASSERT_EQ(::chmod(t.data.toLocal8Bit().constData(), 0644), 0);
      ASSERT_EQ(::chmod(t.layout.toLocal8Bit().constData(), 0664), 0);
    }
    QStringList seen, open;  // the work files seen while written; those others could open
    setRewriteFaultHook([&](RewriteStep s) {
      if (s != RewriteStep::Write) return 0;
      for (const QString& f : t.workFiles()) {
        struct stat st {};
        if (::stat(t.path(f).toLocal8Bit().constData(), &st) != 0) continue;
        seen << f;
        if ((st.st_mode & 077) != 0) open << f + QStringLiteral(" mode ") + QString::number(st.st_mode & 07777, 8);
      }
      return 0;
    });
    int err = 0;
    const bool done = t.rewrite(err);
    setRewriteFaultHook(nullptr);
    EXPECT_TRUE(done) << err;
    EXPECT_EQ(seen.size(), 2) << seen.join(u' ').toStdString();
    if (existed) EXPECT_TRUE(open.isEmpty()) << open.join(u' ').toStdString();
    EXPECT_EQ(accessOf(t.data).mode, 0644u);
    EXPECT_EQ(accessOf(t.layout).mode, existed ? 0664u : 0644u);
    EXPECT_EQ(readBytes(t.data), "new records\r\n");
  }
  ::umask(umaskWas);
}

// The new pair lets in whom the old one did: the owner (root writes here),
// the group, the ACL; a folder's default ACL that the old file did not
// have does not come with the new one.
TEST(RewriteSharing, TheNewPairLetsInWhomTheOldOneDid) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the files another owner and group";
  Pair t;
  t.write();
  ASSERT_EQ(::chown(t.data.toLocal8Bit().constData(), kNobody, usersGroup()), 0);
  ASSERT_NO_FATAL_FAILURE(giveAccess(t.data, usersGroup(), 0640));
  ASSERT_NO_FATAL_FAILURE(giveAccess(t.layout, usersGroup(), 0660));
  if (!setAcl(t.data, aclLettingRead(kNobody)) || !setDefaultAcl(t.dir.path(), aclLettingRead(kNobody)))
    GTEST_SKIP() << "the file system keeps no ACLs";
  const FileAccess data = accessOf(t.data), layout = accessOf(t.layout);
  ASSERT_TRUE(layout.acl.empty());
  int err = 0;
  ASSERT_TRUE(t.rewrite(err)) << err;
  EXPECT_EQ(readBytes(t.data), "new records\r\n");
  EXPECT_EQ(readBytes(t.layout), "new layout\r\n");
  EXPECT_EQ(accessOf(t.data), data);
  EXPECT_EQ(accessOf(t.layout), layout);
}

// A user who may write a group's pair but is not of the group cannot give
// the new pair that group: the rewrite is refused with words for it, and
// both files stay byte for byte and as shared as they were.
TEST(RewriteSharing, AGroupThatCannotBeKeptRefusesTheRewrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  Pair t;
  ASSERT_EQ(::chmod(t.dir.path().toLocal8Bit().constData(), 0777), 0);
  t.write();
  // The writer's own pair, so that the group alone stands in the way.
  for (const QString& f : {t.data, t.layout}) {
    ASSERT_EQ(::chown(f.toLocal8Bit().constData(), kNobody, static_cast<gid_t>(-1)), 0);
    ASSERT_NO_FATAL_FAILURE(giveAccess(f, usersGroup(), 0666));
  }
  const FileAccess data = accessOf(t.data), layout = accessOf(t.layout);
  const bool refusedInWords = asNobody([&] {
    int err = 0;
    if (t.rewrite(err)) return false;
    const QString said = rewriteFailureCause(err);
    if (said.contains(QStringLiteral("ｸﾞﾙｰﾌﾟを新しいﾌｧｲﾙに付けられません"))) return true;
    std::fprintf(stderr, "error %d said: %s\n", err, said.toUtf8().constData());
    return false;
  });
  EXPECT_TRUE(refusedInWords);
  expectUntouched(t, data, layout);
}

// A colleague's pair in the folder the group shares, rewritten by a member
// of the group (a sort, a design change): the new pair would be the
// writer's, so the rewrite is refused before a work file is made, in words
// that say why and how to go on, both files byte for byte and as shared as
// they were.
TEST(RewriteSharing, AColleaguesPairIsNeverTakenFromItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  Pair t;
  ASSERT_EQ(::chown(t.dir.path().toLocal8Bit().constData(), 0, usersGroup()), 0);
  ASSERT_EQ(::chmod(t.dir.path().toLocal8Bit().constData(), 02775), 0);
  t.write();
  for (const QString& f : {t.data, t.layout}) {
    ASSERT_EQ(::chown(f.toLocal8Bit().constData(), kColleague, usersGroup()), 0);
    ASSERT_EQ(::chmod(f.toLocal8Bit().constData(), 0660), 0);
  }
  const FileAccess data = accessOf(t.data), layout = accessOf(t.layout);
  int workFilesMade = 0;
  const bool refusedInWords = asNobody(
      [&] {
        setRewriteFaultHook([&](RewriteStep s) {
          workFilesMade += s == RewriteStep::Write;
          return 0;
        });
        int err = 0;
        const bool done = t.rewrite(err);
        setRewriteFaultHook(nullptr);
        const QString said = rewriteFailureCause(err);
        if (!done && workFilesMade == 0 &&
            said.startsWith(QStringLiteral("ほかのユーザーのﾌｧｲﾙなので、置き換えると持ち主が変わってしまいます。")) &&
            said.contains(QStringLiteral("別の名前で保存")))
          return true;
        std::fprintf(stderr, "error %d said: %s\n", err, said.toUtf8().constData());
        return false;
      },
      usersGroup());
  EXPECT_TRUE(refusedInWords);
  expectUntouched(t, data, layout);
}

// A group or an ACL that the new file cannot take is told by its cause:
// "not in the group" only of a user who is not in it.
TEST(RewriteSharing, AGroupOrAnAclNotTakenIsToldByItsCause) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  struct Case {
    const char* name;
    bool member;  // the user is of the group
    bool acl;     // the ACL is given, not the group
    const char* said;
  };
  const Case cases[] = {
      {"a user not of the group", false, false, "元のﾌｧｲﾙのｸﾞﾙｰﾌﾟを新しいﾌｧｲﾙに付けられません。そのｸﾞﾙｰﾌﾟに入っていないためです。"},
      // The system refuses a member too, for a file not the member's.
      {"a member refused by the system", true, false, "元のﾌｧｲﾙのｸﾞﾙｰﾌﾟを新しいﾌｧｲﾙに付けられません。書き込みが禁止されています。"},
      // Given by root, whom nothing else stops: the cause is the ACL's own.
      {"an ACL the system refuses", true, true, "元のﾌｧｲﾙのｱｸｾｽ許可(ACL)を新しいﾌｧｲﾙに付けられません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram tp;
    ASSERT_EQ(::chmod(tp.dir.path().toLocal8Bit().constData(), 0755), 0);
    const QString path = tp.path(QStringLiteral("file"));
    writeBytes(path, "bytes");
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0644), 0);
    const auto act = [&] {
          const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
          if (fd < 0) return false;
          Sharing s;
          s.uid = 0;
          s.gid = usersGroup();
          s.mode = 0644;
          s.acl = "not an ACL";
          const int err = c.acl ? takeAccess(fd, s) : takeGroup(fd, s);
          ::close(fd);
          const QString said = rewriteFailureCause(err), want = QString::fromUtf8(c.said);
          // An ACL's cause is the system's, whichever it gives.
          if (c.acl ? said.startsWith(want) && said.size() > want.size() : said == want) return true;
          std::fprintf(stderr, "error %d said: %s\n", err, said.toUtf8().constData());
          return false;
        };
    EXPECT_TRUE(c.acl ? act() : asNobody(act, c.member ? std::optional<gid_t>(usersGroup()) : std::nullopt));
  }
}

}  // namespace
}  // namespace vok::test
