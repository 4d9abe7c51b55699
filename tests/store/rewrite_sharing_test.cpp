// Whom a whole-file rewrite lets in: no one but the user while the new data
// and layout files are written, then whom the old pair let in; a file new
// under its name as any new file of the user's; and a user who cannot keep
// a file's group refused, with both files as they were. Every writer of a
// user's file under that one rule: a colleague's file refused in words, a
// drop folder written, a failed flush told.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "editing/FormulaFile.h"
#include "files/CsvImport.h"
#include "files/Exports.h"
#include "files/WavImport.h"
#include "mainwindow/SpeechSettingsFile.h"
#include "platform/FdWrite.h"
#include "platform/FileCause.h"
#include "platform/sharing_fixture.h"
#include "postal/PlaceNames.h"
#include "postal/PostcardFile.h"
#include "postal/Telephone.h"
#include "printing/PrintLayoutFile.h"
#include "restructure_fixture.h"
#include "scoring/BoardFile.h"
#include "stats/frmBMP.h"
#include "store/Extract.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"
#include "store/TextConvert.h"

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


// A writer of a user's file as its command runs it, on a document of the
// place-name file's shape (KEN.txt, the widest input any of them reads) in
// a folder of its own, with the program folder the same.
struct Writer {
  const char* name;
  std::function<QString(Doc&)> target;  // the file it writes
  // The run: 0, or the errno of a writer that answers with one; what it
  // says goes to the document's messages (words it gives back too).
  std::function<int(Doc&)> run;
  const char* goOn;  // how the refusal of a colleague's file goes on; nullptr: no other name to take
};

std::string le(uint32_t v, int bytes) {
  std::string s;
  for (int k = 0; k < bytes; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
  return s;
}

// Two samples, 8 bits, one channel.
std::string wavBytes() {
  const std::string body = "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) +
                           le(8, 2) + "data" + le(2, 4) + "\x80\x81";
  return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

const Writer kWriters[] = {
    {"the formula file", [](Doc& d) { return d.path(QStringLiteral("KEN.sik")); },
     [](Doc& d) { return saveFormulaFile(d.p, d.path(QStringLiteral("KEN.sik")), FormulaRows{QStringLiteral("1+1")}); },
     nullptr},
    {"a print layout", [](Doc& d) { return layoutFolder(d.p) + layoutFileName(QStringLiteral("x"), d.data); },
     [](Doc& d) {
       PrintLayout L;
       saveLAY(d.p, L, QStringLiteral("x"));
       return 0;
     },
     "別の名前で保存してください。"},
    {"the postcard settings", [](Doc& d) { return postcardSettingsPath(d.p); },
     [](Doc& d) { return writePostcardSettings(d.p, postcardSettingsPath(d.p), {QStringLiteral("137")}); }, nullptr},
    {"the place names", [](Doc& d) { return d.path(QStringLiteral("KEN郡市町濁音抜クシ配慮.txt")); },
     [](Doc& d) {
       makeReducedFile(d.p, d.data);
       return 0;
     },
     nullptr},
    {"a scoring board", [](Doc& d) { return d.path(QStringLiteral("KEN.000")); },
     [](Doc& d) {
       const Board b{QStringLiteral("b"), QStringLiteral("1"), {}, {}, {}, {}};
       return writeBoardFile(d.p, d.path(QStringLiteral("KEN.000")), b);
     },
     nullptr},
    {"the speech settings", [](Doc& d) { return d.p.appDir + QStringLiteral("vokTalk"); },
     [](Doc& d) {
       d.p.talkLevel = 2;
       if (const QString told = writeSpeechSettings(d.p); !told.isEmpty()) d.messages.emplace_back(told, QString());
       return 0;
     },
     nullptr},
    {"the dialling settings", [](Doc& d) { return d.p.appDir + kTelSettingsFile; },
     [](Doc& d) { return writeTelSettings(d.p, {QStringLiteral("TONE"), QStringLiteral("COM1")}); }, nullptr},
    {"the item names' layout file", [](Doc& d) { return kFileName(d.path(QStringLiteral("other.txt"))); },
     [](Doc& d) {
       writeKfile(d.p, d.path(QStringLiteral("other.txt")));
       return 0;
     },
     "別の名前で保存"},
    {"an export", [](Doc& d) { return d.path(QStringLiteral("out.csv")); },
     [](Doc& d) {
       const ItemLayout L = d.p.store.layout;
       writeExport(d.p, d.path(QStringLiteral("out.csv")), 1, 1, [&](std::string_view r) { return csvLine(r, L); },
                   [](int64_t) { return true; });
       return 0;
     },
     "別の名前で保存してください。"},
    {"a CSV import", [](Doc& d) { return csvImportName(d.p.appDir, d.path(QStringLiteral("in.csv"))); },
     [](Doc& d) {
       writeBytes(d.path(QStringLiteral("in.csv")), "a,b\r\n");
       d.okcanAnswers = {1};
       writeCsvDataFile(d.p, d.path(QStringLiteral("in.csv")), csvImportName(d.p.appDir, d.path(QStringLiteral("in.csv"))));
       return 0;
     },
     "取り込むﾌｧｲﾙを別の名前でｺﾋﾟｰして"},
    {"a WAV import", [](Doc& d) { return d.path(QStringLiteral("snd.txt")); },
     [](Doc& d) {
       writeBytes(d.path(QStringLiteral("snd.wav")), wavBytes());
       d.okcanAnswers = {1, 1};
       wavImport(d.p, d.path(QStringLiteral("snd.wav")));
       return 0;
     },
     "取り込むﾌｧｲﾙを別の名前でｺﾋﾟｰして"},
    {"a block extraction", [](Doc& d) { return d.path(QStringLiteral("extract.txt")); },
     [](Doc& d) {
       d.tinAnswers = {d.path(QStringLiteral("extract.txt")), QString()};
       d.okcanAnswers = {1, 2};  // replace it; no other try should it fail
       d.yncAnswers = {6};
       extractBlock(d.p, QStringLiteral("1/"), QStringLiteral("0/"));
       return 0;
     },
     "別の名前で保存してください。"},
    {"a picture of a graph", [](Doc& d) { return d.path(QStringLiteral("graph.bmp")); },
     [](Doc& d) {
       QImage image(4, 4, QImage::Format_RGB32);
       image.fill(Qt::white);
       return frmBMP::writePicture(d.p, image, d.path(QStringLiteral("graph.bmp")));
     },
     nullptr},
    {"a conversion", [](Doc& d) { return d.path(QStringLiteral("conv.txt")); },
     [](Doc& d) {
       writeBytes(d.path(QStringLiteral("src.txt")), "a line\r\n");
       QString result;
       convToCalc(d.p, d.path(QStringLiteral("src.txt")), d.path(QStringLiteral("conv.txt")), result);
       return 0;
     },
     "別の名前で保存してください。"},
};

const std::string kOld = "old\r\n";

// Items 0..15, items 5 and 6 the readings.
Doc& placeNamesDoc(std::optional<Doc>& d) {
  d.emplace(std::vector<int>{4, 2, 2, 2, 2, 20, 20, 2, 12, 12, 2, 2, 2, 2, 2, 4},
            std::vector<std::vector<std::string>>{{"1", "", "", "", "", "a", "b", "", "c", "", "", "", "", "", "", "13"}},
            std::vector<const char*>{}, QStringLiteral("KEN.txt"));
  QDir().mkpath(layoutFolder(d->p));
  return *d;
}

// What the writer said: its messages, its plain messages, its offer to try
// again, and its errno in words.
QString heard(Doc& d, const QStringList& plain, int err) {
  QStringList all = plain;
  for (const auto& m : d.messages) all << m.first;
  for (const QString& q : d.okcanAsked)
    if (q.contains(QStringLiteral("ドライブの用意が出来ていません"))) all << q;
  if (err) all << fileCause(err);
  return all.join(u'|');
}

QStringList leftWorkFiles(const Doc& d) {
  QStringList left;
  for (const QString& folder : {d.dir.path(), layoutFolder(d.p)})
    left += QDir(folder).entryList({QStringLiteral(".WORK-*"), QStringLiteral(".KWORK-*"), QStringLiteral(".vokcommit-*")},
                                   QDir::Files | QDir::Hidden);
  return left;
}

// Each writer, run by a member of the group, on a colleague's file in the
// folder the group shares: refused in words that say why (and how to go on
// where the user names the file), the file byte for byte and its owner's.
TEST(EveryWriter, AColleaguesFileStaysTheColleagues) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    std::optional<Doc> held;
    Doc& d = placeNamesDoc(held);
    for (const QString& folder : {d.dir.path(), layoutFolder(d.p)}) {
      ASSERT_EQ(::chown(folder.toLocal8Bit().constData(), 0, usersGroup()), 0);
      ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 02775), 0);
    }
    const QString target = w.target(d);
    writeBytes(target, kOld);
    ASSERT_EQ(::chown(target.toLocal8Bit().constData(), kColleague, usersGroup()), 0);
    ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0660), 0);
    const FileAccess before = accessOf(target);
    const bool refusedInWords = asNobody(
        [&] {
          QStringList plain;
          fakeOutside(d.p).onMessage = [&plain](const QString& t, const QString&) { plain << t; };
          const int err = w.run(d);
          const QString said = heard(d, plain, err);
          // No offer to try again: another try fails the same way.
          const bool retried = std::any_of(d.okcanAsked.begin(), d.okcanAsked.end(), [](const QString& q) {
            return q.contains(QStringLiteral("ドライブの用意が出来ていません"));
          });
          if (said.contains(QStringLiteral("ほかのユーザーのﾌｧｲﾙなので、置き換えると持ち主が変わってしまいます。")) &&
              (!w.goOn || said.contains(QString::fromUtf8(w.goOn))) && !retried)
            return true;
          std::fprintf(stderr, "%s: heard %s\n", w.name, said.toUtf8().constData());
          return false;
        },
        usersGroup());
    EXPECT_TRUE(refusedInWords);
    EXPECT_EQ(readBytes(target), kOld);
    EXPECT_EQ(accessOf(target), before);
    EXPECT_TRUE(leftWorkFiles(d).isEmpty()) << leftWorkFiles(d).join(u' ').toStdString();
  }
}

// Each writer, run by a user who may write and search the folder but not
// list it (a drop folder, with and without the sticky bit), on a file of
// the user's own: written, and nothing said but what a run says when done.
TEST(EveryWriter, ADropFolderIsWrittenAndToldAsDone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  for (const mode_t mode : {mode_t{0733}, mode_t{01733}}) {
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(std::string(w.name) + (mode == 0733 ? ", 0733" : ", 1733"));
      std::optional<Doc> held;
      Doc& d = placeNamesDoc(held);
      const QString target = w.target(d);
      writeBytes(target, kOld);
      ASSERT_EQ(::chown(target.toLocal8Bit().constData(), kNobody, kNobody), 0);
      for (const QString& folder : {layoutFolder(d.p), d.dir.path()})
        ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), mode), 0);
      const bool done = asNobody([&] {
        QStringList plain;
        fakeOutside(d.p).onMessage = [&plain](const QString& t, const QString&) { plain << t; };
        const int err = w.run(d);
        if (err == 0 && plain.isEmpty() && d.messages.empty()) return true;
        std::fprintf(stderr, "%s: heard %s\n", w.name, heard(d, plain, err).toUtf8().constData());
        return false;
      });
      EXPECT_TRUE(done);
      EXPECT_NE(readBytes(target), kOld);
      EXPECT_TRUE(leftWorkFiles(d).isEmpty()) << leftWorkFiles(d).join(u' ').toStdString();
    }
  }
}

// A pipe under the name, the user's own: no writer waits on it; the new
// file takes its place, as any file of the user's.
TEST(EveryWriter, APipeUnderTheNameHoldsNothingUp) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy that can be ended";
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    std::optional<Doc> held;
    Doc& d = placeNamesDoc(held);
    for (const QString& folder : {d.dir.path(), layoutFolder(d.p)})
      ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0777), 0);
    const QString target = w.target(d);
    ASSERT_EQ(::mkfifo(target.toLocal8Bit().constData(), 0644), 0);
    ASSERT_EQ(::chown(target.toLocal8Bit().constData(), kNobody, kNobody), 0);
    EXPECT_TRUE(asNobody([&] { return w.run(d) == 0 && d.messages.empty(); }));
    struct stat st {};
    EXPECT_TRUE(::stat(target.toLocal8Bit().constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0);
  }
}

// A failure at each step of the write, the flushes' among them: before the
// new file takes the name, the run fails in words with the old file kept;
// the folder's flush after it took the name leaves the new file and is said
// at the end of the run.
TEST(EveryWriter, AFailureAtEachStepIsTold) {
  struct Step {
    const char* name;
    std::optional<RewriteStep> rewrite;  // the step that fails, or
    std::optional<Flush> flush;          // the flush that fails
  };
  const Step steps[] = {
      {"making the work file", RewriteStep::Create, {}},
      {"a write", RewriteStep::Write, {}},
      {"before the flush", RewriteStep::Flush, {}},
      {"the commit record", RewriteStep::Journal, {}},
      {"the rename", RewriteStep::RenameData, {}},
      {"the layout's rename", RewriteStep::RenameLayout, {}},
      {"the work file's flush", {}, Flush::File},
      {"the folder's flush after the rename", {}, Flush::Folder},
  };
  for (const Step& st : steps) {
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(std::string(w.name) + ", " + st.name);
      std::optional<Doc> held;
      Doc& d = placeNamesDoc(held);
      const QString target = w.target(d);
      writeBytes(target, kOld);
      const QByteArray name = target.toLocal8Bit();
      bool reached = false;  // a writer of one file has no layout to rename, nor a commit record
      setRewriteFaultHook([&](RewriteStep s) { return st.rewrite == s ? (reached = true, ENOSPC) : 0; });
      setFlushFaultHook([&](Flush what, const char* path) {
        if (st.flush != what) return 0;
        if (what == Flush::File && QString::fromLocal8Bit(path).contains(QStringLiteral("WORK-")))
          return reached = true, EIO;
        // After the rename only: the name holds the new file.
        if (what == Flush::Folder && name == path && readBytes(target) != kOld) return reached = true, EIO;
        return 0;
      });
      QStringList plain;
      fakeOutside(d.p).onMessage = [&plain](const QString& t, const QString&) { plain << t; };
      const int err = w.run(d);
      setRewriteFaultHook(nullptr);
      setFlushFaultHook(nullptr);
      const QString said = heard(d, plain, err);
      if (!reached) {
        EXPECT_NE(readBytes(target), kOld);
        EXPECT_TRUE(said.isEmpty()) << said.toStdString();
      } else if (st.flush == Flush::Folder) {
        EXPECT_NE(readBytes(target), kOld);
        EXPECT_TRUE(said.contains(QStringLiteral("ﾌｫﾙﾀﾞの記録をﾃﾞｨｽｸに書き込めませんでした。"))) << said.toStdString();
      } else {
        EXPECT_EQ(readBytes(target), kOld);
        EXPECT_FALSE(said.isEmpty());
      }
      EXPECT_TRUE(leftWorkFiles(d).isEmpty()) << leftWorkFiles(d).join(u' ').toStdString();
    }
  }
}

}  // namespace
}  // namespace vok::test
