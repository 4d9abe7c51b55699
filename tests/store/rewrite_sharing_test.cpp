// Whom a whole-file rewrite lets in: no one but the user while the new data
// and layout files are written, then whom the old pair let in; a file new
// under its name as any new file of the user's; and a user who cannot keep
// a file's group refused, with both files as they were. Every writer of a
// file the program writes under that one rule: what lies under its name
// (another user's link or file, a pipe, a file marked read-only) refused
// in words with the way on, a drop folder written, a failure told, a kill
// leaving the old file or the whole new one.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>
#include <sys/wait.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <tuple>

#include "TestSupport.h"
#include "app/OpMode.h"
#include "editing/FormulaFile.h"
#include "files/CsvImport.h"
#include "files/Exports.h"
#include "files/FrmLunchStartup.h"
#include "files/ModelFiles.h"
#include "files/OutputRun.h"
#include "files/WavImport.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/SpeechSettingsFile.h"
#include "platform/DesktopLauncher.h"
#include "platform/FdWrite.h"
#include "platform/FileCause.h"
#include "platform/Paths.h"
#include "platform/sharing_fixture.h"
#include "postal/PlaceNames.h"
#include "postal/PostcardFile.h"
#include "postal/Telephone.h"
#include "printing/PrintLayoutFile.h"
#include "printing/PrintingState.h"
#include "restructure_fixture.h"
#include "scoring/BoardFile.h"
#include "stats/ResultsFile.h"
#include "stats/frmBMP.h"
#include "store/Extract.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"
#include "store/TextConvert.h"
#include "waveform/PictureFile.h"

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
    if (existed) {
      EXPECT_TRUE(open.isEmpty()) << open.join(u' ').toStdString();
    }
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
          // An ACL's cause is the system's, whichever it gives; the way on
          // comes after the cause.
          if (said.startsWith(want) && (!c.acl || said.size() > want.size())) return true;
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
  // How a refusal of what lies under the name goes on where the user names
  // the file; nullptr: the name is fixed.
  const char* goOn;
  // The old file: its bytes written at `at`, where the name leads, and what
  // the name needs beside it. nullptr: "old\r\n" alone.
  std::function<void(Doc&, const QString& name, const QString& at)> plant = nullptr;
  // What the writer's own check of its name says of a pipe there, before
  // the one writer is reached; nullptr: the one writer says it.
  const char* ownCheck = nullptr;
  // Its failures are not said (the start's restore, whose every error is
  // ignored): what stands in the way is kept all the same.
  bool quiet = false;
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

// The output window as a run sees it.
struct Session : OutputSession {
  QString path;
  explicit Session(QString p) : path(std::move(p)) {}
  QString outputPath() const override { return path; }
  void setCaption(const QString&) override {}
  void allowRetry() override {}
  void close() override {}
};

// An output file of the document's shape already there: records records
// at `at`, its layout file beside the name.
void plantOutputFile(Doc& d, const QString& name, const QString& at, int records) {
  // Ten records, made once, in turn.
  std::string ten[10];
  for (int k = 0; k < 10; ++k) ten[k] = d.record({std::to_string(k)});
  std::string bytes;
  bytes.reserve(static_cast<size_t>(records) * ten[0].size());
  for (int k = 0; k < records; ++k) bytes += ten[k % 10];
  writeDataFile(at, d.layout0, bytes);
  if (at != name) writeBytes(kFileName(name), readBytes(kFileName(at)));
}

const Writer kWriters[] = {
    {"the formula file", [](Doc& d) { return d.path(QStringLiteral("KEN.sik")); },
     [](Doc& d) { return saveFormulaFile(d.p, d.path(QStringLiteral("KEN.sik")), FormulaRows{QStringLiteral("1+1")}); },
     "別の名前で保存してください。"},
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
     "別の名前で保存してください。"},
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
     "別の名前で保存してください。"},
    {"a picture of a waveform", [](Doc& d) { return d.path(QStringLiteral("wave.bmp")); },
     [](Doc& d) {
       QImage image(4, 4, QImage::Format_RGB32);
       image.fill(Qt::white);
       savePictureAs(d.p, image, d.path(QStringLiteral("wave")));
       return 0;
     },
     "別の名前で保存してください。"},
    {"a conversion", [](Doc& d) { return d.path(QStringLiteral("conv.txt")); },
     [](Doc& d) {
       writeBytes(d.path(QStringLiteral("src.txt")), "a line\r\n");
       QString result;
       convToCalc(d.p, d.path(QStringLiteral("src.txt")), d.path(QStringLiteral("conv.txt")), result);
       return 0;
     },
     "別の名前で保存してください。"},
    {"the output file of a save under another name", [](Doc& d) { return d.path(QStringLiteral("saved.txt")); },
     [](Doc& d) {
       Session s(d.path(QStringLiteral("saved.txt")));
       d.p.opMode = OpMode::saveas;
       d.yncAnswers = {6};  // on with the open file
       runSaveAs(d.p, s);
       return 0;
     },
     "別の名前で保存してください。",
     [](Doc& d, const QString& name, const QString& at) { plantOutputFile(d, name, at, 2); },
     "項目の構成が違うﾌｧｲﾙには追加できません。"},
    {"the printer's PDF file", [](Doc& d) { return d.path(QStringLiteral("print.pdf")); },
     [](Doc& d) {
       setPrintBackend(d.p, makeQtPrintBackend(d.path(QStringLiteral("print.pdf")), openWholeFile));
       printPlainText(d.p, QStringLiteral("印刷"));
       return 0;
     },
     nullptr},
    {"a new results file", [](Doc& d) { return d.path(QStringLiteral("KEKKA.TXT")); },
     [](Doc& d) {
       ResultsFile out(d.p);
       if (out.open(d.path(QStringLiteral("KEKKA.TXT")), true)) {
         out.line(QStringLiteral("result"));
         out.close();
       }
       return 0;
     },
     "結果を新しいﾌｧｲﾙに書くには"},
    {"the desktop shortcut", [](Doc& d) { return d.path(QStringLiteral("KEN.desktop")); },
     [](Doc& d) {
       setDesktopFolderForTest(d.dir.path());
       makeShortcut(d.p);
       setDesktopFolderForTest(QString());
       return 0;
     },
     nullptr},
    {"the sample scoring board at the start", [](Doc& d) { return d.p.appDir + QStringLiteral("サンプル試験結果.000"); },
     [](Doc& d) {
       writeBytes(d.p.appDir + QStringLiteral("サンプル試験結果.0__"), "packaged board\r\n");
       copy000(d.p);
       return 0;
     },
     nullptr, nullptr, nullptr, true},
};

// The rows of a table of writers: each writer is a test of its own, as a
// run of every writer in one test took several CPU-seconds under the
// sanitizers.
const auto kEveryWriter = ::testing::Range(size_t{0}, std::size(kWriters));
std::string writerName(size_t k) { return asTestName(kWriters[k].name); }

const std::string kOld = "old\r\n";

// The old file of w planted at the name of its target, or where the name
// leads (at): its bytes.
std::string plantOld(const Writer& w, Doc& d, const QString& name, const QString& at) {
  if (w.plant)
    w.plant(d, name, at);
  else
    writeBytes(at, kOld);
  return readBytes(at);
}

// Items 0..15, items 5 and 6 the readings; records of them alike.
Doc& placeNamesDoc(std::optional<Doc>& d, size_t records = 1) {
  d.emplace(std::vector<int>{4, 2, 2, 2, 2, 20, 20, 2, 12, 12, 2, 2, 2, 2, 2, 4},
            std::vector<std::vector<std::string>>{{"1", "", "", "", "", "a", "b", "", "c", "", "", "", "", "", "", "13"}},
            std::vector<const char*>{}, QStringLiteral("KEN.txt"));
  if (records > 1) {
    // The one record again and again, written at once: made record by
    // record, a long document was a good part of a kill test's time.
    const std::string one = d->file();
    std::string all;
    all.reserve(records * one.size());
    for (size_t k = 0; k < records; ++k) all += one;
    writeBytes(d->data, all);
    d->open();
  }
  QDir().mkpath(layoutFolder(d->p));
  return *d;
}

// The run of w with what it says in words: its messages, its plain
// messages, its offer to try again, and the errno it answers with as its
// window says it (the cause and the way on); err that errno.
QString runHeard(const Writer& w, Doc& d, int* errOut = nullptr) {
  QStringList all;
  fakeOutside(d.p).onMessage = [&all](const QString& t, const QString&) { all << t; };
  const int err = w.run(d);
  fakeOutside(d.p).onMessage = nullptr;
  if (errOut) *errOut = err;
  for (const auto& m : d.messages) all << m.first;
  for (const QString& q : d.okcanAsked)
    if (q.contains(QStringLiteral("ドライブの用意が出来ていません"))) all << q;
  if (err) all << writeFailureCause(err, QString::fromUtf8(w.goOn ? w.goOn : ""));
  return all.join(u'|');
}

QStringList leftWorkFiles(const Doc& d) {
  QStringList left;
  for (const QString& folder : {d.dir.path(), layoutFolder(d.p)})
    left += QDir(folder).entryList({QStringLiteral(".WORK-*"), QStringLiteral(".KWORK-*"), QStringLiteral(".vokcommit-*"),
                                    QStringLiteral("*.work"), QStringLiteral(".*.part-*")},
                                   QDir::Files | QDir::Hidden | QDir::System);
  return left;
}

void setFolders(Doc& d, uid_t uid, gid_t gid, mode_t mode) {
  for (const QString& folder : {d.dir.path(), layoutFolder(d.p)}) {
    ASSERT_EQ(::chown(folder.toLocal8Bit().constData(), uid, gid), 0);
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), mode), 0);
  }
}

void giveTo(const QString& path, uid_t uid, gid_t gid, mode_t mode) {
  ASSERT_EQ(::lchown(path.toLocal8Bit().constData(), uid, gid), 0);
  ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), mode), 0);
}

// What lies under a writer's name that no writer replaces, whoever runs it:
// each is refused in words that name what was found, followed by the way
// on (the writer's own for another name, else the fixed name's); the file
// the name leads to stays byte for byte and as shared as it was, and no
// work file is left.
enum class Lies { NeighboursLink, AnotherUsersFile, OthersUnwritable, ColleaguesFile, AnotherUsersPipe, OwnPipe, ReadOnly };
struct LiesCase {
  const char* name;
  Lies lies;
  const char* cause;
  const char* fixedWayOn;  // the way on of a writer whose name is fixed
};
const LiesCase kLies[] = {
    {"a neighbour's link to a file of the user's", Lies::NeighboursLink, "ほかのユーザーが作ったリンクです。",
     "そのリンクを、作ったユーザーか管理者に消してもらってください。"},
    {"another user's file in a folder open to all", Lies::AnotherUsersFile,
     "ほかのユーザーのﾌｧｲﾙなので、置き換えると持ち主が変わってしまいます。",
     "そのﾌｧｲﾙを、持ち主か管理者に消してもらってください。"},
    {"a colleague's file in the group's folder", Lies::ColleaguesFile,
     "ほかのユーザーのﾌｧｲﾙなので、置き換えると持ち主が変わってしまいます。",
     "そのﾌｧｲﾙを、持ち主か管理者に消してもらってください。"},
    {"another user's file the user may not write", Lies::OthersUnwritable,
     "ほかのユーザーのﾌｧｲﾙで、書き込みが許されていません。", "そのﾌｧｲﾙを、持ち主か管理者に消してもらってください。"},
    {"another user's pipe", Lies::AnotherUsersPipe, "その名前には、ほかのユーザーが置いた普通のﾌｧｲﾙでないものがあります。",
     "それを、置いたユーザーか管理者にほかの場所に移してもらってください。"},
    {"a pipe of the user's own", Lies::OwnPipe, "普通のファイルではありません。",
     "その名前のものをほかの場所に移してから、もう一度行ってください。"},
    {"a file of the user's marked read-only", Lies::ReadOnly, "書き込み禁止のﾌｧｲﾙです。",
     "書き込み禁止を解除してから、もう一度行ってください。"},
};
class WhatLiesUnderTheName : public ::testing::TestWithParam<std::tuple<LiesCase, size_t>> {};

TEST_P(WhatLiesUnderTheName, IsNamedAndKept) {
  const LiesCase& c = std::get<0>(GetParam());
  if (c.lies != Lies::ReadOnly && ::geteuid() != 0) GTEST_SKIP() << "another user needs root";
  const Writer& w = kWriters[std::get<1>(GetParam())];
  SCOPED_TRACE(std::string(w.name) + ", " + c.name);
  std::optional<Doc> held;
  Doc& d = placeNamesDoc(held);
  const QString target = w.target(d);
  const QByteArray name = target.toLocal8Bit();
  QString kept = target;  // the file that must stay as it was
  std::optional<gid_t> group;
  bool asOther = true;
  switch (c.lies) {
    case Lies::NeighboursLink:
      ASSERT_NO_FATAL_FAILURE(setFolders(d, 0, 0, 01777));
      kept = d.path(QStringLiteral("the user's own file"));
      plantOld(w, d, target, kept);
      ASSERT_NO_FATAL_FAILURE(giveTo(kept, kNobody, kNobody, 0644));
      ASSERT_EQ(::symlink(kept.toLocal8Bit().constData(), name.constData()), 0);
      ASSERT_EQ(::lchown(name.constData(), kColleague, kColleague), 0);
      break;
    case Lies::AnotherUsersFile:
    case Lies::OthersUnwritable:
      ASSERT_NO_FATAL_FAILURE(setFolders(d, 0, 0, 01777));
      plantOld(w, d, target, target);
      ASSERT_NO_FATAL_FAILURE(giveTo(target, kColleague, kColleague, c.lies == Lies::AnotherUsersFile ? 0666 : 0644));
      break;
    case Lies::ColleaguesFile:
      ASSERT_NO_FATAL_FAILURE(setFolders(d, 0, usersGroup(), 02775));
      plantOld(w, d, target, target);
      ASSERT_NO_FATAL_FAILURE(giveTo(target, kColleague, usersGroup(), 0660));
      group = usersGroup();
      break;
    case Lies::AnotherUsersPipe:
    case Lies::OwnPipe:
      ASSERT_NO_FATAL_FAILURE(setFolders(d, 0, 0, 01777));
      // What the name needs beside it, the pipe in place of the file.
      if (w.plant) {
        plantOld(w, d, target, target);
        QFile::remove(target);
      }
      ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
      ASSERT_EQ(::chown(name.constData(), c.lies == Lies::OwnPipe ? kNobody : kColleague, kNobody), 0);
      break;
    case Lies::ReadOnly:
      plantOld(w, d, target, target);
      ASSERT_EQ(::chmod(name.constData(), 0444), 0);
      asOther = false;
      break;
  }
  const bool pipe = c.lies == Lies::AnotherUsersPipe || c.lies == Lies::OwnPipe;
  const std::string old = pipe ? std::string() : readBytes(kept);
  const FileAccess before = accessOf(kept);
  const auto refusedInWords = [&] {
    const QString said = runHeard(w, d);
    if (w.quiet) {
      if (said.isEmpty()) return true;
      std::fprintf(stderr, "%s: heard %s\n", w.name, said.toUtf8().constData());
      return false;
    }
    const bool retried = std::any_of(d.okcanAsked.begin(), d.okcanAsked.end(), [](const QString& q) {
      return q.contains(QStringLiteral("ドライブの用意が出来ていません"));
    });
    const bool ownWords = pipe && w.ownCheck;
    const QString cause = QString::fromUtf8(ownWords ? w.ownCheck : c.cause);
    const QString way = QString::fromUtf8(ownWords ? "" : w.goOn ? w.goOn : c.fixedWayOn);
    const qsizetype at = said.indexOf(cause);
    if (at >= 0 && said.indexOf(way, at + cause.size()) >= 0 && !retried) return true;
    std::fprintf(stderr, "%s: heard %s\n", w.name, said.toUtf8().constData());
    return false;
  };
  EXPECT_TRUE(asOther ? asNobody(refusedInWords, group) : refusedInWords());
  struct stat st {};
  if (pipe) {
    EXPECT_TRUE(::lstat(name.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
  } else {
    EXPECT_EQ(readBytes(kept), old);
    EXPECT_EQ(accessOf(kept), before);
  }
  if (c.lies == Lies::NeighboursLink) {
    EXPECT_TRUE(::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode));
  }
  EXPECT_TRUE(leftWorkFiles(d).isEmpty()) << leftWorkFiles(d).join(u' ').toStdString();
}
INSTANTIATE_TEST_SUITE_P(EveryWriter, WhatLiesUnderTheName, ::testing::Combine(::testing::ValuesIn(kLies), kEveryWriter),
                         [](const auto& info) {
                           return asTestName(std::get<0>(info.param).name) + "_" + writerName(std::get<1>(info.param));
                         });

// A file a writer replaces keeps whom it let in: the user's own file open
// to the user alone stays so, and root's save of another user's file
// leaves it that user's, with its group and mode.
class TheNewFile : public ::testing::TestWithParam<size_t> {};

TEST_P(TheNewFile, LetsInWhomTheOldOneDid) {
  struct Case {
    const char* name;
    bool othersFile;
    mode_t mode;
  };
  const Case cases[] = {{"the user's own file, the user's alone", false, 0600},
                        {"another user's file that root writes", true, 0640}};
  for (const Case& c : cases) {
    if (c.othersFile && ::geteuid() != 0) continue;
    const Writer& w = kWriters[GetParam()];
    SCOPED_TRACE(std::string(w.name) + ", " + c.name);
    std::optional<Doc> held;
    Doc& d = placeNamesDoc(held);
    const QString target = w.target(d);
    const std::string old = plantOld(w, d, target, target);
    if (c.othersFile)
      ASSERT_NO_FATAL_FAILURE(giveTo(target, kNobody, usersGroup(), c.mode));
    else
      ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), c.mode), 0);
    const FileAccess before = accessOf(target);
    const QString said = runHeard(w, d);
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    EXPECT_NE(readBytes(target), old);
    EXPECT_EQ(accessOf(target), before);
  }
}
INSTANTIATE_TEST_SUITE_P(EveryWriter, TheNewFile, kEveryWriter, [](const auto& info) { return writerName(info.param); });

// Each writer, run by a user who may write and search the folder but not
// list it (a drop folder, with and without the sticky bit), on a file of
// the user's own: written, and nothing said but what a run says when done.
class ADropFolder : public ::testing::TestWithParam<std::tuple<mode_t, size_t>> {};

TEST_P(ADropFolder, IsWrittenAndToldAsDone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  const mode_t mode = std::get<0>(GetParam());
  const Writer& w = kWriters[std::get<1>(GetParam())];
  SCOPED_TRACE(std::string(w.name) + (mode == 0733 ? ", 0733" : ", 1733"));
  std::optional<Doc> held;
  Doc& d = placeNamesDoc(held);
  const QString target = w.target(d);
  const std::string old = plantOld(w, d, target, target);
  ASSERT_EQ(::chown(target.toLocal8Bit().constData(), kNobody, kNobody), 0);
  for (const QString& folder : {layoutFolder(d.p), d.dir.path()})
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), mode), 0);
  const bool done = asNobody([&] {
    int err = 0;
    const QString said = runHeard(w, d, &err);
    if (err == 0 && said.isEmpty()) return true;
    std::fprintf(stderr, "%s: heard %s\n", w.name, said.toUtf8().constData());
    return false;
  });
  EXPECT_TRUE(done);
  EXPECT_NE(readBytes(target), old);
  EXPECT_TRUE(leftWorkFiles(d).isEmpty()) << leftWorkFiles(d).join(u' ').toStdString();
}
INSTANTIATE_TEST_SUITE_P(EveryWriter, ADropFolder, ::testing::Combine(::testing::Values(mode_t{0733}, mode_t{01733}), kEveryWriter),
                         [](const auto& i) {
                           return (std::get<0>(i.param) == 0733 ? "Plain_" : "Sticky_") + writerName(std::get<1>(i.param));
                         });

// The points of a writer's run a test fails or kills it at.
struct Step {
  const char* name;
  std::optional<RewriteStep> rewrite;  // the step of the one writer, or
  std::optional<Flush> flush;          // the flush
  bool everyWriter;  // every writer reaches it (a writer of one file has no layout to rename, nor a commit record)
};
const Step kSteps[] = {
    {"making the work file", RewriteStep::Create, {}, false},
    {"a write", RewriteStep::Write, {}, false},
    {"before the flush", RewriteStep::Flush, {}, false},
    {"the commit record", RewriteStep::Journal, {}, false},
    {"the rename", RewriteStep::RenameData, {}, false},
    {"the layout's rename", RewriteStep::RenameLayout, {}, false},
    {"the work file's flush", {}, Flush::File, true},
    {"the folder's flush after the rename", {}, Flush::Folder, true},
};

// Sets the hooks so that act() runs at step of a run writing target, whose
// old bytes are old; act's answer is the errno of a failure there.
void atStep(const Step& st, const QString& target, const std::string& old, std::function<int()> act) {
  setRewriteFaultHook([st, act](RewriteStep s) { return st.rewrite == s ? act() : 0; });
  setFlushFaultHook([st, act, target, old](Flush what, const char* path) {
    if (st.flush != what) return 0;
    // The one writer's work file, or the results file's new one.
    const QString file = QString::fromLocal8Bit(path);
    if (what == Flush::File && (file.contains(QStringLiteral("WORK-")) || file.endsWith(QStringLiteral(".new.work"))))
      return act();
    // After the rename only: the name holds the new file.
    if (what == Flush::Folder && target.toLocal8Bit() == path && readBytes(target) != old) return act();
    return 0;
  });
}

// A failure at each step of the write, the flushes' among them: before the
// new file takes the name, the run fails in words with the old file kept;
// the folder's flush after it took the name leaves the new file and is said
// at the end of the run. A full disk is the failed write.
class AtEachStep : public ::testing::TestWithParam<std::tuple<Step, size_t>> {
 protected:
  // The step and the writer of the test; its document, and the writer's
  // file planted with its old bytes.
  const Step& st = std::get<0>(GetParam());
  const Writer& w = kWriters[std::get<1>(GetParam())];
  std::optional<Doc> held;
  Doc& d = placeNamesDoc(held);
  const QString target = w.target(d);
  const std::string old = plantOld(w, d, target, target);
};

TEST_P(AtEachStep, AFailureIsTold) {
  SCOPED_TRACE(std::string(w.name) + ", " + st.name);
  bool reached = false;
  atStep(st, target, old, [&reached, this] {
    reached = true;
    return st.rewrite == RewriteStep::Write ? ENOSPC : EIO;
  });
  const QString said = runHeard(w, d);
  setRewriteFaultHook(nullptr);
  setFlushFaultHook(nullptr);
  if (st.everyWriter) {
    EXPECT_TRUE(reached);
  }
  if (!reached) {
    EXPECT_NE(readBytes(target), old);
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
  } else if (w.quiet) {
    EXPECT_EQ(readBytes(target) == old, st.flush != Flush::Folder);
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
  } else if (st.flush == Flush::Folder) {
    EXPECT_NE(readBytes(target), old);
    EXPECT_TRUE(said.contains(QStringLiteral("ﾌｫﾙﾀﾞの記録をﾃﾞｨｽｸに書き込めませんでした。"))) << said.toStdString();
  } else {
    EXPECT_EQ(readBytes(target), old);
    const char* cause = st.rewrite == RewriteStep::Write ? "ディスクの空きが足りません。" : "ﾃﾞｨｽｸの読み書きでｴﾗｰが起きました。";
    EXPECT_TRUE(said.contains(QString::fromUtf8(cause))) << said.toStdString();
  }
  EXPECT_TRUE(leftWorkFiles(d).isEmpty()) << leftWorkFiles(d).join(u' ').toStdString();
}

// A file's bytes as two runs of its writer give them alike: a PDF's time
// of making taken out.
std::string comparable(const std::string& bytes) {
  static const QRegularExpression made(QStringLiteral("/CreationDate \\([^)]*\\)"));
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).replace(made, QString()).toStdString();
}

// A kill at each step of the write leaves the old file or the whole new
// one under the name; the next write of the file completes or takes away
// what the killed run left, and is done in silence.
TEST_P(AtEachStep, AKillLeavesTheOldFileOrTheWholeNewOne) {
  SCOPED_TRACE(std::string(w.name) + ", " + st.name);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    atStep(st, target, old, [] { return ::raise(SIGKILL); });
    w.run(d);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_TRUE(waitForChild(child, status));
  if (st.everyWriter) {
    EXPECT_TRUE(WIFSIGNALED(status));
  }
  if (!WIFSIGNALED(status)) return;
  const std::string left = readBytes(target);
  // The next write, from the old file again: a writer that adds to it
  // adds as much as the killed run would have.
  plantOld(w, d, target, target);
  const QString said = runHeard(w, d);
  EXPECT_TRUE(said.isEmpty()) << said.toStdString();
  const std::string whole = readBytes(target);
  EXPECT_NE(whole, old);
  EXPECT_TRUE(left == old || comparable(left) == comparable(whole)) << left.size() << " bytes left";
  EXPECT_TRUE(leftWorkFiles(d).isEmpty()) << leftWorkFiles(d).join(u' ').toStdString();
}

// A writer of a file made only where none is (a model file, the model's
// layout of a new file, the program folder's first filling): whatever
// stands under its name stays as it was and is never followed.
struct NewFileWriter {
  const char* name;
  std::function<QString(Doc&)> target;
  // Its source planted: the bytes the file is to have.
  std::function<std::string(Doc&)> plant;
  std::function<void(Doc&)> run;
};

const NewFileWriter kNewFileWriters[] = {
    {"a model file copied into a folder", [](Doc& d) { return d.path(QStringLiteral("家計簿.txt")); },
     [](Doc& d) {
       writeBytes(d.p.appDir + QStringLiteral("km1.___"), "model layout\r\n");
       writeBytes(d.p.appDir + QStringLiteral("m1.___"), "model records\r\n");
       return std::string("model records\r\n");
     },
     [](Doc& d) { mfcopy(d.p, d.dir.path()); }},
    {"the model's layout of a new file", [](Doc& d) { return kFileName(d.path(QStringLiteral("new.txt"))); },
     [](Doc& d) {
       writeBytes(d.path(QStringLiteral("model.lay")), readBytes(kFileName(d.data)));
       return readBytes(kFileName(d.data));
     },
     [](Doc& d) { modelDialogCommit(d.p, d.path(QStringLiteral("new.txt")), d.path(QStringLiteral("model.lay"))); }},
    {"the program folder's first filling", [](Doc& d) { return d.path(QStringLiteral("app/sub/readme.txt")); },
     [](Doc& d) {
       QDir().mkpath(d.path(QStringLiteral("installed/sub")));
       writeBytes(d.path(QStringLiteral("installed/sub/readme.txt")), "read me\r\n");
       return std::string("read me\r\n");
     },
     [](Doc& d) { copyMissingTree(d.path(QStringLiteral("installed")), d.path(QStringLiteral("app")), openNewWholeFile); }},
};

// The work files left in the target's folder, an earlier build's among them.
QStringList workFilesBeside(const QString& target) {
  return QDir(folderOf(target))
      .entryList({QStringLiteral(".WORK-*"), QStringLiteral(".vokcopy-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// What stands under the name (a file, a link of the user's to a missing
// file, a pipe) stays as it was, nothing made where a link leads, and a
// file that appears while the new one is written is left alone too.
TEST(OnlyWhereNoneIs, WhatStandsUnderTheNameStays) {
  enum class Stands { File, LinkToNothing, Pipe, AppearsMeanwhile };
  const std::pair<const char*, Stands> cases[] = {{"a file", Stands::File},
                                                  {"a link to a missing file", Stands::LinkToNothing},
                                                  {"a pipe", Stands::Pipe},
                                                  {"a file that appears meanwhile", Stands::AppearsMeanwhile}};
  for (const auto& [caseName, stands] : cases) {
    for (const NewFileWriter& w : kNewFileWriters) {
      SCOPED_TRACE(std::string(w.name) + ", " + caseName);
      std::optional<Doc> held;
      Doc& d = placeNamesDoc(held);
      const QString target = w.target(d);
      const QByteArray name = target.toLocal8Bit();
      const QString leadsTo = d.path(QStringLiteral("nowhere"));
      const std::string whole = w.plant(d);
      QDir().mkpath(folderOf(target));
      switch (stands) {
        case Stands::File:
          writeBytes(target, "the user's\r\n");
          break;
        case Stands::LinkToNothing:
          ASSERT_EQ(::symlink(leadsTo.toLocal8Bit().constData(), name.constData()), 0);
          break;
        case Stands::Pipe:
          ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
          break;
        case Stands::AppearsMeanwhile:
          // Just before the target's own work file, written, would take
          // the name (a writer may write another file first).
          setRewriteFaultHook([&](RewriteStep s) {
            if (s != RewriteStep::RenameData) return 0;
            const QStringList work = workFilesBeside(target);
            if (std::any_of(work.begin(), work.end(),
                            [&](const QString& f) { return readBytes(folderOf(target) + f) == whole; }))
              writeBytes(target, "the user's\r\n");
            return 0;
          });
          break;
      }
      w.run(d);
      setRewriteFaultHook(nullptr);
      struct stat st {};
      ASSERT_EQ(::lstat(name.constData(), &st), 0);
      switch (stands) {
        case Stands::File:
        case Stands::AppearsMeanwhile:
          EXPECT_EQ(readBytes(target), "the user's\r\n");
          break;
        case Stands::LinkToNothing:
          EXPECT_TRUE(S_ISLNK(st.st_mode));
          EXPECT_FALSE(QFileInfo::exists(leadsTo));
          break;
        case Stands::Pipe:
          EXPECT_TRUE(S_ISFIFO(st.st_mode));
          break;
      }
      EXPECT_TRUE(workFilesBeside(target).isEmpty()) << workFilesBeside(target).join(u' ').toStdString();
    }
  }
}

// A failure or a kill at each step leaves nothing under the name or the
// whole file; after a kill the next run writes it whole and takes away the
// work file the killed one left.
class OnlyWhereNoneIsAtEachStep : public ::testing::TestWithParam<std::tuple<Step, size_t>> {};

TEST_P(OnlyWhereNoneIsAtEachStep, AFailureOrAKillLeavesNothingOrTheWholeFile) {
  const Step& st = std::get<0>(GetParam());
  for (const bool kill : {false, true}) {
    const NewFileWriter& w = kNewFileWriters[std::get<1>(GetParam())];
    SCOPED_TRACE(std::string(w.name) + ", " + (kill ? "killed at " : "failing at ") + st.name);
    std::optional<Doc> held;
    Doc& d = placeNamesDoc(held);
    const QString target = w.target(d);
    const std::string whole = w.plant(d);
    const auto leftWhole = [&] {
      return !QFileInfo::exists(target) || readBytes(target) == whole;
    };
    if (!kill) {
      atStep(st, target, std::string(), [] { return EIO; });
      w.run(d);
      setRewriteFaultHook(nullptr);
      setFlushFaultHook(nullptr);
      EXPECT_TRUE(leftWhole()) << readBytes(target).size() << " bytes left";
      EXPECT_TRUE(workFilesBeside(target).isEmpty()) << workFilesBeside(target).join(u' ').toStdString();
      continue;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      atStep(st, target, std::string(), [] { return ::raise(SIGKILL); });
      w.run(d);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_TRUE(waitForChild(child, status));
    if (st.everyWriter) {
      EXPECT_TRUE(WIFSIGNALED(status));
    }
    EXPECT_TRUE(leftWhole()) << readBytes(target).size() << " bytes left";
    // What an earlier build's run killed there left goes with the next
    // write of the file.
    if (!QFileInfo::exists(target))
      writeBytes(folderOf(target) + QStringLiteral(".vokcopy-%1-").arg(child) + fileNameOf(target), whole);
    w.run(d);
    EXPECT_EQ(readBytes(target), whole);
    EXPECT_TRUE(workFilesBeside(target).isEmpty()) << workFilesBeside(target).join(u' ').toStdString();
  }
}
INSTANTIATE_TEST_SUITE_P(EveryWriter, AtEachStep, ::testing::Combine(::testing::ValuesIn(kSteps), kEveryWriter),
                         [](const auto& info) {
                           return asTestName(std::get<0>(info.param).name) + "_" + writerName(std::get<1>(info.param));
                         });
INSTANTIATE_TEST_SUITE_P(EveryWriter, OnlyWhereNoneIsAtEachStep,
                         ::testing::Combine(::testing::ValuesIn(kSteps),
                                            ::testing::Range(size_t{0}, std::size(kNewFileWriters))),
                         [](const auto& info) {
                           return asTestName(std::get<0>(info.param).name) + "_" +
                                  asTestName(kNewFileWriters[std::get<1>(info.param)].name);
                         });

// Killed at random moments of a long run (the output writer adding many
// records to a file of many; a picture of many pixels), a writer leaves the
// old file or the whole new one, and the next write leaves no work file.
// Each run is killed twenty times, a kill to a test. The run's length only
// spreads the moments: ten thousand records are still tens of
// milliseconds of building, writing and renaming under the sanitizers.
const char* const kLongRuns[] = {"the output writer", "a picture"};

// Whether the file at path holds bytes, read a piece at a time: a copy of
// a file of megabytes, made and filled by the sanitizers, at each look was
// much of a test's time.
bool holds(const QString& path, const std::string& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() != static_cast<qint64>(bytes.size())) return false;
  char piece[1 << 16];
  for (size_t at = 0; at < bytes.size();) {
    const qint64 n = f.read(piece, sizeof piece);
    if (n <= 0 || bytes.compare(at, static_cast<size_t>(n), piece, static_cast<size_t>(n)) != 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}
class KillsAtRandomMoments : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(KillsAtRandomMoments, LeaveTheOldFileOrTheWholeNewOne) {
  struct Long {
    const char* name;
    QString file;
    size_t records;  // of the open document
    std::function<void(Doc&)> plant;
    std::function<void(Doc&)> run;
  };
  // Made only for the picture's runs.
  const QImage big = std::get<0>(GetParam()) != 1 ? QImage() : [] {
    QImage image(1600, 1600, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    return image;
  }();
  const Long runs[] = {
      {kLongRuns[0], QStringLiteral("saved.txt"), 10000,
       [](Doc& d) { plantOutputFile(d, d.path(QStringLiteral("saved.txt")), d.path(QStringLiteral("saved.txt")), 10000); },
       [](Doc& d) {
         Session s(d.path(QStringLiteral("saved.txt")));
         d.p.opMode = OpMode::saveas;
         d.yncAnswers = {6};
         runSaveAs(d.p, s);
       }},
      {kLongRuns[1], QStringLiteral("wave.bmp"), 1,
       [](Doc& d) { writeBytes(d.path(QStringLiteral("wave.bmp")), kOld); },
       [&big](Doc& d) { savePictureAs(d.p, big, d.path(QStringLiteral("wave"))); }},
  };
  std::random_device seed;
  const unsigned s = seed();
  SCOPED_TRACE("seed " + std::to_string(s));
  std::mt19937 rng(s);
  const Long& r = runs[std::get<0>(GetParam())];
  SCOPED_TRACE(r.name);
  std::optional<Doc> held;
  Doc& d = placeNamesDoc(held, r.records);
  const QString target = d.path(r.file);
  // One run killed after delayUs (never, when negative); its length in
  // microseconds.
  const auto run = [&](long delayUs) {
    int ready[2];
    if (::pipe(ready) != 0) return 0L;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      const char go = 1;
      if (::write(ready[1], &go, 1) != 1) ::_exit(3);
      r.run(d);
      ::_exit(0);
    }
    ::close(ready[1]);
    char go = 0;
    const bool started = ::read(ready[0], &go, 1) == 1;
    ::close(ready[0]);
    QElapsedTimer t;
    t.start();
    if (started && delayUs >= 0) {
      ::usleep(static_cast<useconds_t>(delayUs));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    waitForChild(child, status);
    EXPECT_TRUE(started && (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)));
    return static_cast<long>(t.nsecsElapsed() / 1000);
  };
  r.plant(d);
  const std::string old = readBytes(target);
  const long length = run(-1);
  const std::string whole = readBytes(target);
  ASSERT_NE(whole, old);
  std::uniform_int_distribution<long> moment(0, length + length / 10);
  writeBytes(target, old);
  run(moment(rng));
  EXPECT_TRUE(holds(target, old) || holds(target, whole)) << QFileInfo(target).size() << " bytes left";
  // The next write of the file.
  writeBytes(target, old);
  run(-1);
  EXPECT_TRUE(holds(target, whole)) << QFileInfo(target).size() << " bytes, not the whole new file's " << whole.size();
  EXPECT_TRUE(leftWorkFiles(d).isEmpty()) << leftWorkFiles(d).join(u' ').toStdString();
}
INSTANTIATE_TEST_SUITE_P(EveryWriter, KillsAtRandomMoments, ::testing::Combine(::testing::Range(0, 2), ::testing::Range(0, 20)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return asTestName(kLongRuns[std::get<0>(info.param)]) + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace vok::test
