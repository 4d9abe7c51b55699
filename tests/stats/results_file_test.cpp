// The results file: print statements to bytes, the date and time line, the
// path rule, new or append, a file that cannot be opened or written, the
// repair of a block a killed run left torn, and what its writer and every
// one of its readers refuse under its name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "TestSupport.h"
#include "files/ModalAnswers.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/FdWrite.h"
#include "platform/PlainFile.h"
#include "platform/sharing_fixture.h"
#include "speech/ProgressPort.h"
#include "speech/TextViewer.h"
#include "speech/frmDOE.h"
#include "stats/ResultsFile.h"
#include "stats/ResultsReading.h"
#include "stats/frmKEKKA.h"
#include "stats/inference/UTest.h"
#include "stats/multivariate/RsFactor.h"
#include "stats/multivariate/frmFDSP.h"
#include "store/LayoutFile.h"
#include "store/RecFile.h"
#include "store/Sort.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

using RF = ResultsFile;

struct StatementCase {
  const char* name;
  std::vector<std::vector<RF::Item>> statements;
  const char* bytes;
};

TEST(ResultsFile, StatementsToBytes) {
  const StatementCase cases[] = {
      {"side by side", {{RF::text("ab"), RF::semi(), RF::text("cd")}}, "abcd\r\n"},
      {"zones at 1, 15, 29", {{RF::text("a"), RF::comma(), RF::text("b"), RF::comma(), RF::text("c")}},
       "a             b             c\r\n"},
      {"a full zone goes to the next", {{RF::text("12345678901234"), RF::comma(), RF::text("x")}},
       "12345678901234              x\r\n"},
      {"whole numbers", {{RF::num(12), RF::num(-3)}}, " 12 -3 \r\n"},
      {"no 0 before the point", {{RF::num(0.5), RF::num(-0.25)}}, " .5 -.25 \r\n"},
      {"exponent forms", {{RF::num(0.00001), RF::num(1.5e20)}}, " 1E-05  1.5E+20 \r\n"},
      {"15 and 7 digits", {{RF::num(1.0 / 3), RF::single(1.0f / 3)}}, " .333333333333333  .3333333 \r\n"},
      {"a trailing ; continues the line", {{RF::text("a"), RF::semi()}, {RF::text("b")}}, "ab\r\n"},
      {"a trailing , continues in the next zone", {{RF::text("a"), RF::comma()}, {RF::text("b")}},
       "a             b\r\n"},
      {"an empty statement", {{RF::text("a")}, {}, {RF::text("b")}}, "a\r\n\r\nb\r\n"},
      {"CP932 counts bytes", {{RF::text("ﾃﾞｰﾀ氏名"), RF::comma(), RF::text("x")}}, nullptr},
  };
  for (const StatementCase& c : cases) {
    TestProgram tp;
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    RF out(tp.p);
    ASSERT_TRUE(out.open(path, true)) << c.name;
    for (const auto& st : c.statements) {
      if (st.empty()) {
        out.print({});
      } else if (st.size() == 1) {
        out.print({st[0]});
      } else if (st.size() == 2) {
        out.print({st[0], st[1]});
      } else if (st.size() == 3) {
        out.print({st[0], st[1], st[2]});
      } else {
        out.print({st[0], st[1], st[2], st[3], st[4]});
      }
    }
    ASSERT_TRUE(out.close()) << c.name;
    if (c.bytes) {
      EXPECT_EQ(readBytes(path), c.bytes) << c.name;
    } else {
      // 4 + 4 bytes of text, then blanks to column 15.
      EXPECT_EQ(readBytes(path), sj("ﾃﾞｰﾀ氏名") + std::string(6, ' ') + "x\r\n") << c.name;
    }
  }
}

TEST(ResultsFile, HeadWithDateAndTime) {
  TestProgram tp;
  fakeOutside(tp.p).now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)); };
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  RF out(tp.p);
  ASSERT_TRUE(out.open(path, true));
  out.head(QStringLiteral("ﾋﾟｱｿﾝ積率相関係数"), QStringLiteral("/data/a.txt"));
  ASSERT_TRUE(out.close());
  EXPECT_EQ(readBytes(path), sj("ﾋﾟｱｿﾝ積率相関係数\r\nﾌｧｲﾙ名:/data/a.txt\r\n03-05-2026    14:07:09\r\n"));
}

TEST(ResultsFile, PathRule) {
  EXPECT_EQ(resultsFilePath(QStringLiteral("/")), QStringLiteral("/KEKKA.TXT"));
  EXPECT_EQ(resultsFilePath(QStringLiteral("/data/")), QStringLiteral("/data/KEKKA.TXT"));
  EXPECT_EQ(resultsFilePath(QStringLiteral("/data")), QStringLiteral("/data/KEKKA.TXT"));
}

TEST(ResultsFile, NewTruncatesOtherwiseAppends) {
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(path, "old\r\n");
  {
    RF out(tp.p);
    ASSERT_TRUE(out.open(path, false));
    out.line(QStringLiteral("added"));
  }
  EXPECT_EQ(readBytes(path), "old\r\nadded\r\n");
  {
    RF out(tp.p);
    ASSERT_TRUE(out.open(path, true));
    out.line(QStringLiteral("new"));
  }
  EXPECT_EQ(readBytes(path), "new\r\n");
}

// A file that cannot be opened, and one whose writes fail, are each
// reported once; the run sees the failure.
TEST(ResultsFile, FailuresReportedOnce) {
  TestProgram tp;
  writeBytes(tp.path(QStringLiteral("plain")), "x");
  RF a(tp.p);
  EXPECT_FALSE(a.open(tp.path(QStringLiteral("plain/KEKKA.TXT")), true));
  EXPECT_FALSE(a.ok());
  ASSERT_EQ(tp.messages.size(), 1u);

  // Every write of a block of several pieces fails.
  setResultsWriteFaultHook([](size_t) { return ENOSPC; });
  RF b(tp.p);
  ASSERT_TRUE(b.open(tp.path(QStringLiteral("KEKKA.TXT")), false));
  for (int i = 0; i < 10000; ++i) b.line(QStringLiteral("0123456789"));
  EXPECT_FALSE(b.close());
  setResultsWriteFaultHook(nullptr);
  EXPECT_EQ(tp.messages.size(), 2u);
}

void appendBytes(const QString& path, const std::string& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A block of more than one write (the file's buffer holds 64 KiB).
void writeBigBlock(RF& out) {
  for (int i = 0; i < 8000; ++i) out.line(QStringLiteral("0123456789 line of a long block"));
}

QStringList workFiles(const TestProgram& tp) {
  return QDir(tp.dir.path()).entryList({QStringLiteral("KEKKA.TXT.*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// A write failing after part of the block is on the disk: the file keeps
// its old bytes exactly, the message says why, nothing is left beside it.
// An append whose note does not reach the disk (a kill would leave its
// block torn for good) is refused before a byte goes in.
TEST(ResultsFile, AFailedBlockLeavesTheOldBytesAndSaysWhy) {
  struct Case {
    const char* name;
    bool fresh;
    bool realLimit;  // the file size limit, else the fault hook's full disk
    const char* cause;
    bool noteFlush = false;  // the note's flush fails, not a write
  };
  const Case cases[] = {
      {"append, disk full", false, false, "ディスクの空きが足りません。"},
      {"new file, disk full", true, false, "ディスクの空きが足りません。"},
      {"append, a short write", false, true, "ﾌｧｲﾙが大きくなりすぎました。"},
      {"append, the note's flush failing", false, false, "ﾃﾞｨｽｸの読み書きでｴﾗｰが起きました。", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram tp;
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    const std::string old = "earlier block\r\n";
    writeBytes(path, old);
    int writes = 0;
    if (c.noteFlush)
      setFlushFaultHook([](Flush what, const char* file) {
        return what == Flush::File && QByteArray(file).endsWith(".work") && !QByteArray(file).endsWith(".new.work") ? EIO : 0;
      });
    else
      setResultsWriteFaultHook([&](size_t) { return c.realLimit || ++writes < 2 ? 0 : ENOSPC; });
    struct rlimit was {};
    getrlimit(RLIMIT_FSIZE, &was);
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    if (c.realLimit) {
      struct rlimit lim = was;
      lim.rlim_cur = 100000;  // the kernel writes up to here, then refuses
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    bool opened = false, closed = false;
    {
      RF out(tp.p);
      opened = out.open(path, c.fresh);
      if (opened) {
        writeBigBlock(out);
        closed = out.close();
      }
    }
    setrlimit(RLIMIT_FSIZE, &was);
    signal(SIGXFSZ, oldSignal);
    setResultsWriteFaultHook(nullptr);
    setFlushFaultHook(nullptr);
    EXPECT_EQ(opened, !c.noteFlush);
    EXPECT_FALSE(closed);
    EXPECT_EQ(readBytes(path), old);
    ASSERT_EQ(tp.messages.size(), 1u);
    EXPECT_TRUE(tp.messages[0].first.contains(QString::fromUtf8(c.cause))) << tp.messages[0].first.toStdString();
    EXPECT_TRUE(workFiles(tp).isEmpty()) << workFiles(tp).join(u' ').toStdString();
  }
}

// A run killed in the middle of its block: the next opening finds the
// earlier blocks and none of the torn one; a line the user added after the
// kill stays, torn block and all. A kill may fall while a piece is in the
// note and not yet in the file, between two pieces (the file holding all
// the note holds), or once the last piece is in but the block is not yet
// on the disk. A test of its own for each moment: each kill forks the whole
// program.
enum class KillWhen { BeforeWrite, AfterPiece };
struct BlockKilledAt {
  const char* name;
  bool fresh;
  const char* userLine;
  KillWhen when;
  int at;  // the write or the piece, from 1; 0 after the last piece
};
class KilledBlock : public ::testing::TestWithParam<BlockKilledAt> {};

TEST_P(KilledBlock, AKilledBlockIsGoneAtTheNextOpening) {
  const BlockKilledAt& c = GetParam();
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  const std::string old = "earlier block\r\n";
  writeBytes(path, old);
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int writes = 0, pieces = 0;
    bool closing = false;
    if (c.when == KillWhen::BeforeWrite) {
      setResultsWriteFaultHook([&](size_t) {
        if (++writes == c.at) raise(SIGKILL);
        return 0;
      });
    } else {
      setResultsPieceHook([&] {
        if (++pieces == c.at || (c.at == 0 && closing)) raise(SIGKILL);
      });
    }
    RF out(tp.p);
    out.open(path, c.fresh);
    writeBigBlock(out);
    closing = true;
    out.close();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_FALSE(workFiles(tp).isEmpty());  // what the killed run left
  if (c.when == KillWhen::AfterPiece && !c.fresh) ASSERT_GT(readBytes(path).size(), old.size());
  std::string kept = old;
  if (c.userLine) {
    appendBytes(path, c.userLine);
    kept = readBytes(path);
  }
  {
    RF out(tp.p);
    ASSERT_TRUE(out.open(path, false));
    out.line(QStringLiteral("next"));
    ASSERT_TRUE(out.close());
  }
  EXPECT_EQ(readBytes(path), kept + "next\r\n");
  EXPECT_TRUE(workFiles(tp).isEmpty()) << workFiles(tp).join(u' ').toStdString();
  EXPECT_TRUE(tp.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    ResultsFile, KilledBlock,
    ::testing::Values(BlockKilledAt{"Append", false, nullptr, KillWhen::BeforeWrite, 2},
                      BlockKilledAt{"NewFile", true, nullptr, KillWhen::BeforeWrite, 2},
                      BlockKilledAt{"AppendThenALineAddedByTheUser", false, "added by hand\r\n", KillWhen::BeforeWrite, 2},
                      BlockKilledAt{"AppendBetweenTheFirstTwoPieces", false, nullptr, KillWhen::AfterPiece, 1},
                      BlockKilledAt{"AppendBetweenTheThirdAndFourthPieces", false, nullptr, KillWhen::AfterPiece, 3},
                      BlockKilledAt{"AppendTheLastPieceInNotYetOnTheDisk", false, nullptr, KillWhen::AfterPiece, 0},
                      BlockKilledAt{"NewFileBetweenTwoPieces", true, nullptr, KillWhen::AfterPiece, 2}),
    [](const ::testing::TestParamInfo<BlockKilledAt>& i) { return std::string(i.param.name); });

// A failed write leaves the bytes another writer appended after the
// block's first part, and does not say the file is as it was.
TEST(ResultsFile, AFailedBlockNeverCutsAnotherWritersBytes) {
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(path, "earlier block\r\n");
  int writes = 0;
  setResultsWriteFaultHook([&](size_t) {
    if (++writes < 2) return 0;
    appendBytes(path, "another writer\r\n");
    return ENOSPC;
  });
  std::string written;
  {
    RF out(tp.p);
    ASSERT_TRUE(out.open(path, false));
    writeBigBlock(out);
    written = readBytes(path);
    EXPECT_FALSE(out.close());
  }
  setResultsWriteFaultHook(nullptr);
  EXPECT_EQ(readBytes(path), written);
  EXPECT_TRUE(written.ends_with("another writer\r\n"));
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_FALSE(tp.messages[0].first.contains(QStringLiteral("そのまま")));
  EXPECT_TRUE(workFiles(tp).isEmpty());
}

// The note of an append as the program writes it: its head, then the block.
std::string noteText(int64_t length, const struct stat& file, const std::string& block, char mark = '-') {
  return "vokcalc results note 2\n" + std::string(1, mark) + '\n' + std::to_string(length) + ' ' +
         std::to_string(static_cast<unsigned long long>(file.st_dev)) + ' ' +
         std::to_string(static_cast<unsigned long long>(file.st_ino)) + '\n' + block;
}

struct stat statOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
  return st;
}

// What a killed append leaves: the file with the earlier block and the
// first bytes of the new one, and the note of this user, mode 0600.
struct TornAppend {
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  const std::string old = "earlier block\r\n";
  const std::string block = "title\r\nfirst line of the block\r\n9999\r\n";
  const std::string torn = block.substr(0, 12);
  QString note = path + QStringLiteral(".999998.work");

  TornAppend() {
    writeBytes(path, old + torn);
    writeNote(noteText(static_cast<int64_t>(old.size()), statOf(path), block));
  }
  void writeNote(const std::string& text) const {
    writeBytes(note, text);
    ::chmod(note.toLocal8Bit().constData(), 0600);
  }
  // The file replaced through a new name that is renamed over it.
  void replaceFile(const std::string& bytes) const {
    writeBytes(path + QStringLiteral(".tmp"), bytes);
    ASSERT_EQ(::rename((path + QStringLiteral(".tmp")).toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
  }
  bool noteLeft() const {
    struct stat st {};
    return ::lstat(note.toLocal8Bit().constData(), &st) == 0;
  }
};

// Held by a live run: a lock on the note, or an append's shared lock on
// the file; released when the case ends.
struct HeldLock {
  int fd = -1;
  HeldLock(const QString& path, int how) {
    fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(fd, how | LOCK_NB), 0);
  }
  ~HeldLock() { ::close(fd); }
};

// The repair cuts exactly a torn tail of the block the note holds, of this
// very file, from a note of this user whose run is gone; anything else is
// left as it stands.
TEST(ResultsFile, TheRepairCutsOnlyATornTailOfItsOwnBlock) {
  enum Expect { Cut, Left };
  struct Case {
    const char* name;
    std::function<void(TornAppend&)> setup;
    Expect file;
    bool noteStays;
  };
  const Case cases[] = {
      {"a torn tail", [](TornAppend&) {}, Cut, false},
      {"a note under a name with the random part",
       [](TornAppend& t) {
         const QString named = t.path + QStringLiteral(".999998.0badf00d.work");
         ASSERT_TRUE(QFile::rename(t.note, named));
         t.note = named;
       },
       Cut, false},
      {"the note's pid is a running process (this one)",
       [](TornAppend& t) {
         const QString mine = t.path + u'.' + QString::number(::getpid()) + QStringLiteral(".work");
         ASSERT_TRUE(QFile::rename(t.note, mine));
         t.note = mine;
       },
       Cut, false},
      {"the whole block is in, not yet marked so", [](TornAppend& t) { writeBytes(t.path, t.old + t.block); }, Cut,
       false},
      {"the whole block is in and marked so",
       [](TornAppend& t) {
         writeBytes(t.path, t.old + t.block);
         t.writeNote(noteText(static_cast<int64_t>(t.old.size()), statOf(t.path), t.block, '+'));
       },
       Left, false},
      {"a torn tail whose note is marked whole",
       [](TornAppend& t) { t.writeNote(noteText(static_cast<int64_t>(t.old.size()), statOf(t.path), t.block, '+')); },
       Left, false},
      {"an unknown mark",
       [](TornAppend& t) { t.writeNote(noteText(static_cast<int64_t>(t.old.size()), statOf(t.path), t.block, 'x')); },
       Left, false},
      {"nothing of the block is in", [](TornAppend& t) { writeBytes(t.path, t.old); }, Left, false},
      {"a line the user added after the kill", [](TornAppend& t) { appendBytes(t.path, "by hand\r\n"); }, Left,
       false},
      {"an editor's save in place", [](TornAppend& t) { writeBytes(t.path, t.old + "titlE" + t.torn.substr(5)); },
       Left, false},
      {"an editor's write and rename handing the same inode back",
       [](TornAppend& t) {
         t.replaceFile(t.old + t.torn + "by hand\r\n");
         t.writeNote(noteText(static_cast<int64_t>(t.old.size()), statOf(t.path), t.block));
       },
       Left, false},
      {"the file replaced by another one", [](TornAppend& t) { t.replaceFile(t.old + t.torn); }, Left, false},
      {"the file cut shorter than noted", [](TornAppend& t) { writeBytes(t.path, "earl"); }, Left, false},
      {"a note of another device",
       [](TornAppend& t) {
         struct stat st = statOf(t.path);
         st.st_dev += 1;
         t.writeNote(noteText(static_cast<int64_t>(t.old.size()), st, t.block));
       },
       Left, false},
      {"an earlier version's note",
       [](TornAppend& t) { t.writeNote(std::to_string(t.old.size()) + ' ' + std::to_string(statOf(t.path).st_ino) + '\n'); },
       Left, false},
      {"a note writable by others", [](TornAppend& t) { ::chmod(t.note.toLocal8Bit().constData(), 0666); }, Left,
       false},
      {"a note with a second link",
       [](TornAppend& t) {
         ASSERT_EQ(::link(t.note.toLocal8Bit().constData(), t.tp.path(QStringLiteral("other")).toLocal8Bit().constData()), 0);
       },
       Left, false},
      {"a note that is a link to a note",
       [](TornAppend& t) {
         const QString real = t.tp.path(QStringLiteral("real"));
         ASSERT_TRUE(QFile::rename(t.note, real));
         ASSERT_TRUE(QFile::link(real, t.note));
       },
       Left, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TornAppend t;
    c.setup(t);
    const std::string before = readBytes(t.path);
    repairResultsFile(t.path);
    EXPECT_EQ(readBytes(t.path), c.file == Cut ? t.old : before);
    EXPECT_EQ(t.noteLeft(), c.noteStays);
  }
}

// Liveness is the lock, never the process id: a note whose lock a live run
// holds stays (its id names no process), and so does every note while an
// append of another copy goes on; once the lock is free the torn tail goes.
TEST(ResultsFile, ANoteIsTakenOnlyWhenItsLockIsFree) {
  for (const bool byAppend : {false, true}) {
    SCOPED_TRACE(byAppend ? "an append going on" : "the note locked");
    TornAppend t;
    ASSERT_NE(::kill(999998, 0), 0);
    {
      std::optional<HeldLock> held(std::in_place, t.note, LOCK_EX);
      // Another copy's append (its own lock on the file), opened while the
      // note was still held, so that its opening left the note alone.
      std::optional<RF> other;
      if (byAppend) {
        other.emplace(t.tp.p);
        ASSERT_TRUE(other->open(t.path, false));
        held.reset();
      }
      repairResultsFile(t.path);
      EXPECT_EQ(readBytes(t.path), t.old + t.torn);
      EXPECT_TRUE(t.noteLeft());
    }
    repairResultsFile(t.path);
    EXPECT_EQ(readBytes(t.path), t.old);
    EXPECT_FALSE(t.noteLeft());
  }
}

// Three results appended after a killed append: none of them is ever cut,
// whether the first opening found the note free (and cut the torn tail
// then) or the note outlived them, its lock held meanwhile.
TEST(ResultsFile, ResultsAppendedAfterAKilledAppendStay) {
  for (const bool heldMeanwhile : {false, true}) {
    SCOPED_TRACE(heldMeanwhile ? "note held meanwhile" : "note free");
    TornAppend t;
    std::string expected = heldMeanwhile ? t.old + t.torn : t.old;
    {
      std::optional<HeldLock> held;
      if (heldMeanwhile) held.emplace(t.note, LOCK_EX);
      for (int i = 1; i <= 3; ++i) {
        RF out(t.tp.p);
        ASSERT_TRUE(out.open(t.path, false));
        out.line(QStringLiteral("result %1").arg(i));
        ASSERT_TRUE(out.close());
        expected += "result " + std::to_string(i) + "\r\n";
      }
    }
    RF out(t.tp.p);
    ASSERT_TRUE(out.open(t.path, false));
    ASSERT_TRUE(out.close());
    EXPECT_EQ(readBytes(t.path), expected);
    EXPECT_FALSE(t.noteLeft());
  }
}

// Another user's work files in a shared folder are never acted on, however
// they read: the results file keeps every byte and their files stay.
TEST(ResultsFile, AnotherUsersWorkFilesAreNeverActedOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  TornAppend t;
  ASSERT_EQ(::chmod(t.tp.dir.path().toLocal8Bit().constData(), 01777), 0);
  const QString oldStyle = t.path + QStringLiteral(".999997.work");
  const QString fresh = t.path + QStringLiteral(".999996.new.work");
  // Everything from the start of the file, as a torn part of a longer block.
  t.writeNote(noteText(0, statOf(t.path), t.old + t.torn + "x"));
  writeBytes(oldStyle, "0 " + std::to_string(statOf(t.path).st_ino) + '\n');
  writeBytes(fresh, "");
  for (const QString& f : {t.note, oldStyle, fresh}) {
    ASSERT_EQ(::chmod(f.toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(::chown(f.toLocal8Bit().constData(), 65534, 65534), 0);
  }
  const std::string before = readBytes(t.path);
  repairResultsFile(t.path);
  EXPECT_EQ(readBytes(t.path), before);
  EXPECT_EQ(workFiles(t.tp).size(), 3);
}

// The clean-up removes only the names the program writes, exactly: the
// file's own name, case kept, "." and a process id in plain decimal,
// optionally "." and the random part, then ".work" or ".new.work".
TEST(ResultsFile, TheCleanUpTakesOnlyTheProgramsOwnNames) {
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {"KEKKA.TXT.999990.work", true},     {"KEKKA.TXT.999990.new.work", true}, {"kekka.txt.999991.work", false},
      {"KEKKA.TXT.+999992.work", false},   {"KEKKA.TXT.0999996.work", false},   {"KEKKA.TXT.999997.WORK", false},
      {"KEKKA.TXT.999997.NEW.work", false}, {"KEKKA.TXT.0.work", false},        {"KEKKA.TXT.-5.work", false},
      {"KEKKA.TXT. 5.work", false},        {"KEKKA.TXT.5a.work", false},        {"KEKKA.TXT..work", false},
      {"KEKKA.TXT.99999999999.work", false}, {"KEKKA.TXT.5.new.new.work", false}, {"KEKKA.TXT.5.old.work", false},
      {"KEKKA.TXT5.work", false},
      // With the random part: eight lower-case hex digits.
      {"KEKKA.TXT.999990.0123abcd.work", true}, {"KEKKA.TXT.999990.0123abcd.new.work", true},
      {"KEKKA.TXT.999990.0123ABCD.work", false}, {"KEKKA.TXT.999990.0123abc.work", false},
      {"KEKKA.TXT.999990.0123abcde.new.work", false}, {"KEKKA.TXT.999990.0123abcg.work", false},
      {"KEKKA.TXT.999990.0123abcd.0123abcd.work", false}, {"KEKKA.TXT.0123abcd.work", false},
  };
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(path, "earlier block\r\n");
  for (const auto& c : cases) writeBytes(tp.path(QString::fromLatin1(c.name)), "");
  repairResultsFile(path);
  for (const auto& c : cases) EXPECT_EQ(QFile::exists(tp.path(QString::fromLatin1(c.name))), !c.removed) << c.name;
  EXPECT_EQ(readBytes(path), "earlier block\r\n");
}

// This program's own data file is locked for as long as it is open; an
// append to it as the results file goes in under that lock.
TEST(ResultsFile, AnAppendGoesIntoThisProgramsOwnLockedDataFile) {
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(path, "earlier block\r\n");
  RecFile data;
  ASSERT_TRUE(data.open(path.toStdString(), RecFile::Lock::Exclusive));
  ASSERT_FALSE(data.lockedElsewhere());
  RF out(tp.p);
  ASSERT_TRUE(out.open(path, false));
  out.line(QStringLiteral("next"));
  ASSERT_TRUE(out.close());
  EXPECT_EQ(readBytes(path), "earlier block\r\nnext\r\n");
}

// A reader's repair while this process writes a block leaves the block.
TEST(ResultsFile, ABlockBeingWrittenIsNoTornBlock) {
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(path, "earlier block\r\n");
  RF out(tp.p);
  ASSERT_TRUE(out.open(path, false));
  writeBigBlock(out);  // the first 64 KiB are in the file
  const std::string during = readBytes(path);
  repairResultsFile(path);
  EXPECT_EQ(readBytes(path), during);
  ASSERT_TRUE(out.close());
  EXPECT_GT(readBytes(path).size(), during.size());
}

// Reads one byte from fd for a generous while; false (and the test fails)
// when none comes.
bool awaitByte(int fd) {
  struct pollfd pfd {fd, POLLIN, 0};
  char c = 0;
  if (poll(&pfd, 1, kWaitMs) == 1 && read(fd, &c, 1) == 1) return true;
  ADD_FAILURE() << "no signal from the child within " << kWaitMs << " ms";
  return false;
}

// A line naming its block, 70 bytes long: a block's bytes in few lines, so
// that a writer's time goes into its pieces rather than into its lines.
std::string taggedLine(const std::string& tag, int j) {
  std::string line = tag + " line " + std::to_string(j) + ' ';
  line.resize(70, '.');
  return line;
}

// A block of several pieces, each line naming its block: the lines made
// before a writer forks, so that each child spends its time writing them.
std::vector<QString> taggedLines(const std::string& tag, int lines) {
  std::vector<QString> out;
  for (int j = 0; j < lines; ++j) out.push_back(QString::fromStdString(taggedLine(tag, j)));
  return out;
}
void writeTaggedBlock(RF& out, const std::vector<QString>& lines) {
  for (const QString& line : lines) out.line(line);
}
std::string taggedBlock(const std::string& tag, int lines) {
  std::string b;
  for (int j = 0; j < lines; ++j) b += taggedLine(tag, j) + "\r\n";
  return b;
}

// Real kills at moments spread over a block of several pieces: each next
// opening finds the block wholly there or wholly gone, never a torn tail
// with the next result glued onto it. The moments of the first half of the
// block's time (its opening and first pieces) and of the second (its last
// pieces, its flush and its end) are two campaigns, run apart, each of
// twenty kills in ten tests of two: each kill forks the whole program,
// which on a busy machine costs more than the kill's run.
class BlockKill : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(BlockKill, AKillAtAnyMomentLeavesWholeBlocks) {
  const bool secondHalf = std::get<0>(GetParam());
  constexpr int kLines = 3000;  // about 210 KiB: four pieces
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  const std::string old = "earlier block\r\n";
  const std::string block = taggedBlock("killed", kLines);
  const std::vector<QString> lines = taggedLines("killed", kLines);
  // Runs one appending child; kills it delayUs after its opening (never
  // when negative) and hands back how long it ran from then.
  auto run = [&](long delayUs) -> long {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      RF out(tp.p);
      if (!out.open(path, false)) _exit(2);
      if (write(ready[1], "r", 1) != 1) _exit(3);
      writeTaggedBlock(out, lines);
      _exit(out.close() ? 0 : 4);
    }
    close(ready[1]);
    const bool started = awaitByte(ready[0]);
    close(ready[0]);
    QElapsedTimer t;
    t.start();
    if (started && delayUs >= 0) {
      usleep(static_cast<useconds_t>(delayUs));
      kill(child, SIGKILL);
    }
    int status = 0;
    waitForChild(child, status);
    EXPECT_TRUE(started && (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)));
    return static_cast<long>(t.nsecsElapsed() / 1000);
  };
  writeBytes(path, old);
  const long whole = run(-1);
  ASSERT_EQ(readBytes(path), old + block);
  std::random_device seed;
  const unsigned s = seed();
  SCOPED_TRACE("seed " + std::to_string(s));
  std::mt19937 rng(s);
  std::uniform_int_distribution<long> moment(secondHalf ? whole / 2 : 0, secondHalf ? whole + whole / 10 : whole / 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    writeBytes(path, old);
    run(moment(rng));
    RF out(tp.p);
    ASSERT_TRUE(out.open(path, false));
    out.line(QStringLiteral("next"));
    ASSERT_TRUE(out.close());
    const std::string after = readBytes(path);
    EXPECT_TRUE(after == old + "next\r\n" || after == old + block + "next\r\n")
        << after.size() << " bytes, ending " << after.substr(after.size() > 80 ? after.size() - 80 : 0);
    EXPECT_TRUE(workFiles(tp).isEmpty()) << workFiles(tp).join(u' ').toStdString();
  }
  EXPECT_TRUE(tp.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Halves, BlockKill, ::testing::Combine(::testing::Bool(), ::testing::Range(0, 10)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& i) {
                           return (std::get<0>(i.param) ? "Second" : "First") + std::to_string(std::get<1>(i.param));
                         });

// Two copies appending to one file at once: one block at a time, each
// whole and contiguous.
TEST(ResultsFile, TwoCopiesAppendingNeverInterleave) {
  constexpr int kBlocks = 3, kLines = 5500;  // blocks of about 390 KiB: several pieces
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(path, "");
  const std::string tags[2] = {"first", "second"};
  const std::vector<QString> lines[2] = {taggedLines(tags[0], kLines), taggedLines(tags[1], kLines)};
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  fflush(nullptr);
  pid_t children[2] = {};
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      close(go[1]);
      char b = 0;
      if (read(go[0], &b, 1) != 1) _exit(2);
      const std::string& tag = tags[c];
      for (int k = 0; k < kBlocks; ++k) {
        RF out(tp.p);
        if (!out.open(path, false)) _exit(3);
        out.line(QString::fromStdString("BEGIN " + tag));
        writeTaggedBlock(out, lines[c]);
        out.line(QString::fromStdString("END " + tag));
        if (!out.close()) _exit(4);
      }
      _exit(0);
    }
  }
  close(go[0]);
  ASSERT_EQ(write(go[1], "gg", 2), 2);
  close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_TRUE(waitForChild(child, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const std::string all = readBytes(path);
  std::map<std::string, std::string> wholeBlock;
  for (const std::string& tag : tags)
    wholeBlock[tag] = "BEGIN " + tag + "\r\n" + taggedBlock(tag, kLines) + "END " + tag + "\r\n";
  std::map<std::string, int> blocks;
  size_t at = 0;
  while (at < all.size()) {
    const size_t nl = all.find("\r\n", at);
    ASSERT_NE(nl, std::string::npos) << "a torn line at byte " << at;
    const std::string begin = all.substr(at, nl - at);
    ASSERT_TRUE(begin == "BEGIN first" || begin == "BEGIN second") << "byte " << at << ": " << begin;
    const std::string tag = begin.substr(6);
    const std::string& whole = wholeBlock[tag];
    ASSERT_EQ(all.compare(at, whole.size(), whole), 0) << "the block at byte " << at << " is not whole";
    ++blocks[tag];
    at += whole.size();
  }
  EXPECT_EQ(blocks["first"], kBlocks);
  EXPECT_EQ(blocks["second"], kBlocks);
}

// The real progress window for a wait.
struct WindowProgress : ProgressPort {
  explicit WindowProgress(Program& p) : p_(p) {}
  void show(const QString& message) override { progressShow(p_, message); }
  void line(const QString& text) override { progressLine(p_, text); }
  void close() override { progressClose(p_); }
  Program& p_;
};

// Another run's block keeps this one waiting: the wait is said in the
// progress window, whose Esc gives up with nothing written; once the other
// run lets go the block goes in.
TEST(ResultsFile, AWaitForAnotherRunIsSaidAndEscGivesUp) {
  for (const bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "the other run ends");
    TestProgram tp;
    install(tp.p.progress, std::make_unique<WindowProgress>(tp.p));
    auto* events = install(tp.p.events, std::make_unique<ScriptedEvents>());
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    const std::string old = "earlier block\r\n";
    writeBytes(path, old);
    std::optional<HeldLock> other(std::in_place, path, LOCK_EX);
    QString said;
    bool timedOut = false;
    QElapsedTimer t;
    t.start();
    events->step = [&] {
      QCoreApplication::processEvents();
      frmDOE* w = progressWindow(tp.p);
      if (w && w->isVisible() && said.isEmpty()) {
        said = w->Label1->text();
        if (esc)
          QTest::keyClick(w->Command1, Qt::Key_Escape);
        else
          other.reset();
      }
      if (!timedOut && t.elapsed() > kWaitMs) {
        timedOut = true;
        tp.p.msgVar[0] = 1;
      }
    };
    RF out(tp.p);
    const bool opened = out.open(path, false);
    ASSERT_FALSE(timedOut);
    EXPECT_TRUE(said.contains(path)) << said.toStdString();
    if (esc) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(readBytes(path), old);
      EXPECT_TRUE(tp.messages.empty());
    } else {
      ASSERT_TRUE(opened);
      out.line(QStringLiteral("next"));
      ASSERT_TRUE(out.close());
      EXPECT_EQ(readBytes(path), old + "next\r\n");
    }
    EXPECT_TRUE(workFiles(tp).isEmpty()) << workFiles(tp).join(u' ').toStdString();
    frmDOE* w = progressWindow(tp.p);
    EXPECT_FALSE(w && w->isVisible());
  }
}

// Ends a wait that may hang: unless told that the case is over within a
// generous while, it runs its release (which lets a hung read or open go
// on) and the case fails.
struct HangGuard {
  explicit HangGuard(std::function<void()> release)
      : thread_([this, release = std::move(release)] {
          std::unique_lock lk(m_);
          if (!cv_.wait_for(lk, std::chrono::milliseconds(kWaitMs), [this] { return done_; })) {
            fired = true;
            release();
          }
        }) {}
  ~HangGuard() {
    {
      std::lock_guard lk(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  std::atomic<bool> fired{false};

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// What may lie under the results file's name in a shared folder.
enum class Plant {
  ForeignLink,
  OwnLink,
  Pipe,
  LinkToZero,
  LinkToFull,
  Folder,
  Huge,
  HugeThroughOwnLink,
  LinkLoop,
  Missing,
  Unreadable
};

const std::string kOwners = "the owner's own file\r\n";
const char* const kForeign = "ほかのユーザーが作ったリンクです。";
const char* const kNotPlain = "普通のファイルではありません。";
const char* const kAFolder = "ﾌｧｲﾙではなくﾌｫﾙﾀﾞです。";
const char* const kTooLarge =
    "ﾌｧｲﾙが大きすぎます。結果を新しいﾌｧｲﾙに書くには、このﾌｧｲﾙの名前を変えるか、別のﾌｫﾙﾀﾞに出力してください。";

// A name planted as KEKKA.TXT; a link leads to "owners-file.txt" beside it,
// which holds kOwners unless it is the huge file.
struct Planted {
  QString path, elsewhere;
  int pipeEnd = -1;  // held open, so that no open of the pipe waits for a partner
  QString huge;      // a sparse file of 64 GiB: nothing of it is on the disk
  ~Planted() {
    if (pipeEnd >= 0) ::close(pipeEnd);
  }
  // Ends a read or an open that hangs on the name: the pipe's other end
  // goes, the huge file becomes empty.
  void release() {
    if (pipeEnd >= 0) ::close(std::exchange(pipeEnd, -1));
    if (!huge.isEmpty() && ::truncate(huge.toLocal8Bit().constData(), 0) != 0) ADD_FAILURE() << "cannot empty " << huge.toStdString();
  }
  // The name a plain file again.
  void replaceByPlainFile(const std::string& bytes) {
    const QByteArray name = path.toLocal8Bit();
    if (::unlink(name.constData()) != 0) ::rmdir(name.constData());
    writeBytes(path, bytes);
  }
};

void plant(TestProgram& tp, Plant what, Planted& at) {
  at.path = tp.path(QStringLiteral("KEKKA.TXT"));
  at.elsewhere = tp.path(QStringLiteral("owners-file.txt"));
  const QByteArray name = at.path.toLocal8Bit(), to = at.elsewhere.toLocal8Bit();
  writeBytes(at.elsewhere, kOwners);
  const auto makeHuge = [&at](const QByteArray& file) {
    ASSERT_EQ(::truncate(file.constData(), off_t{64} << 30), 0) << std::strerror(errno);
    at.huge = QString::fromLocal8Bit(file);
  };
  switch (what) {
    case Plant::ForeignLink:
    case Plant::OwnLink:
      ASSERT_EQ(::symlink(to.constData(), name.constData()), 0);
      if (what == Plant::ForeignLink) ASSERT_EQ(::lchown(name.constData(), 65534, 65534), 0);
      break;
    case Plant::Pipe:
      ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
      at.pipeEnd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(at.pipeEnd, 0);
      break;
    case Plant::LinkToZero:
    case Plant::LinkToFull: {
      const bool zero = what == Plant::LinkToZero;
      // Run as root, the link leads to a node of the test's own: a writer
      // that replaced what the link leads to would otherwise replace the
      // machine's device.
      QByteArray device = zero ? "/dev/zero" : "/dev/full";
      if (::geteuid() == 0) {
        device = tp.path(zero ? QStringLiteral("zero") : QStringLiteral("full")).toLocal8Bit();
        ASSERT_EQ(::mknod(device.constData(), S_IFCHR | 0666, makedev(1, zero ? 5 : 7)), 0) << std::strerror(errno);
      }
      ASSERT_EQ(::symlink(device.constData(), name.constData()), 0);
      break;
    }
    case Plant::Folder:
      ASSERT_EQ(::mkdir(name.constData(), 0755), 0);
      break;
    case Plant::Huge:
      writeBytes(at.path, std::string());
      makeHuge(name);
      break;
    case Plant::HugeThroughOwnLink:
      makeHuge(to);
      ASSERT_EQ(::symlink(to.constData(), name.constData()), 0);
      break;
    case Plant::LinkLoop:
      ASSERT_EQ(::symlink("KEKKA.TXT", tp.path(QStringLiteral("loop")).toLocal8Bit().constData()), 0);
      ASSERT_EQ(::symlink("loop", name.constData()), 0);
      break;
    case Plant::Missing:
      break;
    case Plant::Unreadable:
      // Root reads any file: its reader runs as another user (AsAnotherUser),
      // who may pass through the folder but not read the file.
      writeBytes(at.path, kOwners);
      ASSERT_EQ(::chmod(name.constData(), 0), 0);
      ASSERT_EQ(::chmod(tp.dir.path().toLocal8Bit().constData(), 0711), 0);
      break;
  }
}


// How a block goes to the results file's name: appended, a new file, or
// the viewer's save of a text it read there before the name was planted.
enum class Write { Append, Fresh, Save };

// A block written at a planted name: refused by name and in words, whatever
// the name leads to keeping every byte, or, with no cause, written through
// the link.
void writeAtPlantedName(Plant what, Write how, const char* cause) {
  TestProgram tp;
  std::unique_ptr<frmKEKKA> viewer;
  if (how == Write::Save) {
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    writeBytes(path, "shown\r\n");
    viewer = std::make_unique<frmKEKKA>(tp.p);
    ASSERT_TRUE(viewer->openFile(path));
    viewer->RichTextBox1->setPlainText(QStringLiteral("result\n"));
    ASSERT_TRUE(QFile::remove(path));
  }
  Planted at;
  plant(tp, what, at);
  if (::testing::Test::HasFatalFailure()) return;
  const bool fresh = how != Write::Append;
  bool done = false;
  {
    HangGuard guard([&] { at.release(); });
    if (viewer) {
      done = viewer->save();
    } else {
      RF out(tp.p);
      done = out.open(at.path, fresh);
      if (done) {
        out.line(QStringLiteral("result"));
        done = out.close();
      }
    }
    EXPECT_FALSE(guard.fired) << "hung";
  }
  if (cause) {
    EXPECT_FALSE(done);
    ASSERT_EQ(tp.messages.size(), 1u);
    const QString& heard = tp.messages[0].first;
    EXPECT_TRUE(heard.contains(at.path) && heard.contains(QString::fromUtf8(cause))) << heard.toStdString();
    EXPECT_EQ(readBytes(at.elsewhere), kOwners);
  } else {
    EXPECT_TRUE(done);
    EXPECT_EQ(readBytes(at.elsewhere), fresh ? "result\r\n" : kOwners + "result\r\n");
    struct stat st {};
    EXPECT_TRUE(::lstat(at.path.toLocal8Bit().constData(), &st) == 0 && S_ISLNK(st.st_mode));
  }
  if (at.pipeEnd >= 0) {
    char b = 0;
    EXPECT_EQ(::read(at.pipeEnd, &b, 1), -1) << "bytes went into the pipe";
  }
  EXPECT_TRUE(workFiles(tp).isEmpty()) << workFiles(tp).join(u' ').toStdString();
}

// The readers of the results file, each as its window reads it: the text it
// shows, "" for a file taken without a text shown (whatever the window made
// of it), nothing when it was not taken.
struct Reader {
  const char* name;
  const char* tag;  // the name's part in a test's name
  std::function<std::optional<QString>(TestProgram&, const QString&)> read;
};

const Reader kReaders[] = {
    {"the results viewer", "ResultsViewer",
     [](TestProgram& tp, const QString& path) -> std::optional<QString> {
       frmKEKKA v(tp.p);
       if (!v.openFile(path)) return std::nullopt;
       return v.text();
     }},
    {"the factor analysis's read-back", "FactorAnalysisReadBack",
     [](TestProgram& tp, const QString& path) -> std::optional<QString> {
       // A file read but holding no correlations is refused for that.
       const RsFactorRun r = rsFactorAnalysis(tp.p, path, {});
       if (r.block.error.isEmpty()) return std::nullopt;
       return QString();
     }},
    {"the factor plot's table", "FactorPlotTable",
     [](TestProgram& tp, const QString& path) -> std::optional<QString> {
       frmFDSP* w = frmFDSP::instance(tp.p);
       settle();  // the window made whole, as before the user can press its button
       w->Text1->setText(path);
       const size_t before = tp.messages.size();
       // Whatever the file, one that holds no table is no plot: the choice
       // of another file follows, here given up.
       answerOpenDialog(QString());
       w->draw();
       delete w;
       delete frmKEKKA::existing(tp.p);
       if (tp.messages.size() != before) return std::nullopt;
       return QString();
     }},
    {"the text viewer after a run", "TextViewerAfterARun",
     [](TestProgram& tp, const QString& path) -> std::optional<QString> {
       const bool shown = showResultsModeless(tp.p, path);
       frmHelp* v = frmHelp::loaded(tp.p);
       EXPECT_EQ(shown, v && v->isVisible());
       const std::optional<QString> text = shown ? std::optional(v->text()) : std::nullopt;
       if (v) v->unload();
       return text;
     }},
    {"the group graphs' KEKKA.TXT表示", "GroupGraphsResultsShown",
     [](TestProgram& tp, const QString& path) -> std::optional<QString> {
       std::optional<QString> shown;
       QTimer closer;
       QObject::connect(&closer, &QTimer::timeout, [&shown] {
         if (auto* v = qobject_cast<frmHelp*>(QApplication::activeModalWidget()); v && v->isActiveWindow()) {
           shown = v->text();
           QTest::keyClick(v->RichTextBox1, Qt::Key_Escape);
         }
       });
       closer.start(5);
       showResultsModal(tp.p, path);
       return shown;
     }},
};

// A reader refuses what is planted, without hanging on it, by name and in
// the same words as every other; nothing is shown. Then the program
// answers: the same reader takes a plain file under the name.
void readerRefuses(const Reader& r, Plant what, const char* cause) {
  SCOPED_TRACE(r.name);
  TestProgram tp;
  Planted at;
  plant(tp, what, at);
  if (::testing::Test::HasFatalFailure()) return;
  std::optional<QString> taken;
  {
    HangGuard guard([&] { at.release(); });
    std::optional<AsAnotherUser> other;
    if (what == Plant::Unreadable) other.emplace();
    taken = r.read(tp, at.path);
    EXPECT_FALSE(guard.fired) << "hung";
  }
  EXPECT_FALSE(taken) << taken->toStdString();
  QStringList heard;
  for (const auto& m : tp.messages) heard << m.first;
  EXPECT_EQ(heard.join(u'|').toStdString(), (at.path + QStringLiteral(" を開けません。") + QString::fromUtf8(cause)).toStdString());
  if (at.huge.isEmpty()) EXPECT_EQ(readBytes(at.elsewhere), kOwners);
  at.release();
  at.replaceByPlainFile("result\r\n");
  tp.messages.clear();
  taken = r.read(tp, at.path);
  ASSERT_TRUE(taken);
  if (!taken->isEmpty()) EXPECT_EQ(*taken, QStringLiteral("result\r\n"));
  for (const auto& m : tp.messages) EXPECT_FALSE(m.first.contains(QStringLiteral("を開けません"))) << m.first.toStdString();
}

// Names planted in a shared results folder: results go only into a plain
// file and through no link of another user, and nothing waits on a pipe.
TEST(ResultsFile, PlantedNamesAreRefused) {
  struct Case {
    const char* name;
    Plant plant;
    Write how;
    const char* cause;  // nullptr: written through the link
  };
  const Case cases[] = {
      {"this user's own link, appended to", Plant::OwnLink, Write::Append, nullptr},
      {"this user's own link, a new file", Plant::OwnLink, Write::Fresh, nullptr},
      {"this user's own link, saved from the viewer", Plant::OwnLink, Write::Save, nullptr},
      {"a pipe, appended to", Plant::Pipe, Write::Append, kNotPlain},
      {"a pipe, a new file", Plant::Pipe, Write::Fresh, kNotPlain},
      {"a pipe, saved from the viewer", Plant::Pipe, Write::Save, kNotPlain},
      {"a link to a device, appended to", Plant::LinkToFull, Write::Append, kNotPlain},
      {"a link to a device, saved from the viewer", Plant::LinkToFull, Write::Save, kNotPlain},
      {"a folder, appended to", Plant::Folder, Write::Append, kAFolder},
      {"a folder, a new file", Plant::Folder, Write::Fresh, kAFolder},
      {"a folder, saved from the viewer", Plant::Folder, Write::Save, kAFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeAtPlantedName(c.plant, c.how, c.cause);
  }
}

// Each reader of the results file keeps the writer's rules and says a
// refusal as the viewer does; a file in which not one line fits is refused
// without being read through. A test of its own for each thing planted and
// each reader: each sets up its name afresh, and a reader refusing a huge
// file reads as far as a line may reach.
struct PlantedName {
  const char* name;
  Plant plant;
  const char* cause;
};
const PlantedName kPlantedNames[] = {
    {"APipe", Plant::Pipe, kNotPlain},
    {"ALinkToAnEndlessDevice", Plant::LinkToZero, kNotPlain},
    {"AFolder", Plant::Folder, kAFolder},
    {"ASparseFileOf64GiB", Plant::Huge, kTooLarge},
    {"ThisUsersOwnLinkToASparseFileOf64GiB", Plant::HugeThroughOwnLink, kTooLarge},
    {"ThisUsersLinksLeadingRoundInALoop", Plant::LinkLoop, "ﾘﾝｸが多すぎるか、循環しています。"},
    {"NoFile", Plant::Missing, "ﾌｧｲﾙかﾌｫﾙﾀﾞが見つかりません。"},
    {"AFileThisUserMayNotRead", Plant::Unreadable, "読み込みが禁止されています。"},
};
class EveryReader : public ::testing::TestWithParam<std::tuple<PlantedName, Reader>> {};

TEST_P(EveryReader, RefusesThePlantedNameInTheSameWords) {
  const auto& [planted, reader] = GetParam();
  readerRefuses(reader, planted.plant, planted.cause);
}

INSTANTIATE_TEST_SUITE_P(ResultsFile, EveryReader,
                         ::testing::Combine(::testing::ValuesIn(kPlantedNames), ::testing::ValuesIn(kReaders)),
                         [](const ::testing::TestParamInfo<std::tuple<PlantedName, Reader>>& i) {
                           return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).tag;
                         });

// The shown bound set for a test, and taken back after it.
struct ShownBound {
  explicit ShownBound(int64_t bytes) { setResultsShownBound(bytes); }
  ~ShownBound() { setResultsShownBound(0); }
};

// A results file longer than the shown bound is read for a viewer by its
// newest whole blocks that fit, from a block's head (the usual head, or the
// ruled one of the analyses of variance and the U test); where no head
// fits, from the start of a line; where no line starts, not at all. A file
// within the bound is read whole, and only then does the reading tell its
// text's digest.
TEST(ResultsFile, ALargeFileIsReadByItsNewestBlocks) {
  constexpr int64_t kBound = 4096;
  ShownBound bound(kBound);
  enum class Starts { Whole, AtAHead, AtALine, Refused };
  struct Case {
    const char* name;
    std::function<void(RF&, int)> block;  // block b of the file
    int blocks;
    Starts starts;
  };
  const auto lines = [](RF& out, int n) {
    for (int i = 0; i < n; ++i) out.print({RF::num(i), RF::comma(), RF::num(i * 0.5)});
  };
  const QString data = QStringLiteral("/home/user/データ.txt");
  const Case cases[] = {
      {"within the bound", [&](RF& out, int b) {
         out.head(QStringLiteral("集計%1").arg(b), data);
         lines(out, 20);
       },
       3, Starts::Whole},
      {"blocks with the usual head",
       [&](RF& out, int b) {
         out.head(QStringLiteral("集計%1").arg(b), data);
         lines(out, 20 + b % 7);
         out.trailer(1, 20);
       },
       30, Starts::AtAHead},
      {"blocks with a ruled head",
       [&](RF& out, int b) {
         writeUTestBlock(out, UTestReport{}, QDateTime(QDate(2026, 1, 2), QTime(3, 4, b)));
         lines(out, 20 + b % 7);
       },
       30, Starts::AtAHead},
      {"a block longer than the bound",
       [&](RF& out, int b) {
         out.head(QStringLiteral("集計%1").arg(b), data);
         lines(out, 400);
       },
       2, Starts::AtALine},
      {"a line longer than the bound",
       [&](RF& out, int b) {
         out.head(QStringLiteral("集計%1").arg(b), data);
         out.line(QString(static_cast<qsizetype>(kBound) + 10, u'x'));
       },
       2, Starts::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram tp;
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    std::vector<int64_t> heads;
    for (int b = 0; b < c.blocks; ++b) {
      heads.push_back(QFileInfo(path).size());
      RF out(tp.p);
      ASSERT_TRUE(out.open(path, false));
      c.block(out, b);
      ASSERT_TRUE(out.close());
    }
    const std::string file = readBytes(path);
    const int64_t size = static_cast<int64_t>(file.size());
    QByteArray bytes;
    ResultsSeen seen;
    errno = 0;
    const bool read = readResultsFile(path, bytes, &seen);
    if (c.starts == Starts::Refused) {
      EXPECT_FALSE(read);
      EXPECT_EQ(errno, kFileTooLarge);
      continue;
    }
    ASSERT_TRUE(read) << std::strerror(errno);
    int64_t from = 0;
    if (c.starts == Starts::AtAHead) {
      from = *std::find_if(heads.begin(), heads.end(), [&](int64_t h) { return h >= size - kBound; });
    } else if (c.starts == Starts::AtALine) {
      from = size - kBound;
      while (file[static_cast<size_t>(from - 1)] != '\n') ++from;
    }
    EXPECT_EQ(seen.readFrom, from);
    EXPECT_EQ(bytes.toStdString(), file.substr(static_cast<size_t>(from)));
    EXPECT_EQ(seen.digest.isEmpty(), from != 0);
  }
}

// A results file grown beyond what a whole-file read takes, made of the
// program's blocks: the readers of one block read it through, the viewers
// show its newest blocks and say so. A test of its own for each reader:
// each reads some 16 MiB.
class EveryReaderOfALargeFile : public ::testing::TestWithParam<Reader> {};

TEST_P(EveryReaderOfALargeFile, TakesAResultsFileGrownLarge) {
  const Reader& r = GetParam();
  const std::string block = earlierResults(1);
  constexpr int kShownBlocks = 4;
  ShownBound bound(static_cast<int64_t>(block.size()) * kShownBlocks + static_cast<int64_t>(block.size()) / 2);
  std::string shown;
  for (int k = 0; k < kShownBlocks; ++k) shown += block;
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(path, earlierResults(kMostWholeFile + 1));
  const std::optional<QString> taken = r.read(tp, path);
  ASSERT_TRUE(taken);
  QStringList heard;
  for (const auto& m : tp.messages) heard << m.first;
  if (taken->isEmpty()) {
    EXPECT_TRUE(heard.filter(QStringLiteral("を開けません")).isEmpty()) << heard.join(u'|').toStdString();
  } else {
    EXPECT_EQ(*taken, sjisToText(shown));
    ASSERT_EQ(heard.size(), 1) << heard.join(u'|').toStdString();
    EXPECT_TRUE(heard[0].contains(path) && heard[0].contains(QStringLiteral("新しい結果だけを表示します")))
        << heard[0].toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(ResultsFile, EveryReaderOfALargeFile, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<Reader>& i) { return std::string(i.param.tag); });

// A link that another user made in a shared folder is followed by no
// writer and no reader.
TEST(ResultsFile, AnotherUsersLinkIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  for (const auto& [how, name] : {std::pair{Write::Append, "appended to"}, std::pair{Write::Fresh, "a new file"},
                                   std::pair{Write::Save, "saved from the viewer"}}) {
    SCOPED_TRACE(name);
    writeAtPlantedName(Plant::ForeignLink, how, kForeign);
  }
  for (const Reader& r : kReaders) readerRefuses(r, Plant::ForeignLink, kForeign);
}


// A results file that may not be replaced or written is refused in words
// and left byte for byte, never emptied in place: one marked read-only (no
// write bit for its owner, whoever runs the program), and one beside which
// no work name is free.
TEST(ResultsFile, ARefusedFileIsLeftByteForByte) {
  enum Act { Append, Fresh, Save };
  enum Why { ReadOnly, NoWorkName };
  struct Case {
    const char* name;
    Why why;
    Act act;
  };
  const Case cases[] = {
      {"read-only, appended to", ReadOnly, Append},
      {"read-only, a new file", ReadOnly, Fresh},
      {"read-only, saved from the viewer", ReadOnly, Save},
      {"no work name free, a new file", NoWorkName, Fresh},
      {"no work name free, saved from the viewer", NoWorkName, Save},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram tp;
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    const std::string old = "earlier block\r\n";
    writeBytes(path, old);
    std::unique_ptr<frmKEKKA> viewer;
    if (c.act == Save) {
      viewer = std::make_unique<frmKEKKA>(tp.p);
      ASSERT_TRUE(viewer->openFile(path));
      viewer->RichTextBox1->setPlainText(QStringLiteral("edited\n"));
    }
    // Every work name the run draws is already there, held by a live run
    // of another copy, so no repair takes it away.
    const QString taken = path + u'.' + QString::number(::getpid()) + QStringLiteral(".0badf00d.new.work");
    std::optional<HeldLock> held;
    if (c.why == ReadOnly) {
      ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0444), 0);
    } else {
      setResultsWorkNameHook([] { return QByteArray("0badf00d"); });
      writeBytes(taken, "another user's\r\n");
      held.emplace(taken, LOCK_SH);
    }
    bool done = false;
    if (c.act == Save) {
      done = viewer->save();
    } else {
      RF out(tp.p);
      done = out.open(path, c.act == Fresh);
      if (done) {
        out.line(QStringLiteral("result"));
        done = out.close();
      }
    }
    setResultsWorkNameHook(nullptr);
    EXPECT_FALSE(done);
    EXPECT_EQ(readBytes(path), old);
    ASSERT_EQ(tp.messages.size(), 1u);
    const QString heard = tp.messages[0].first;
    const char* cause = c.why == ReadOnly ? "書き込み禁止のﾌｧｲﾙです。" : "作業用のﾌｧｲﾙ名がほかのﾌｧｲﾙに使われています。";
    EXPECT_TRUE(heard.contains(path) && heard.contains(QString::fromUtf8(cause))) << heard.toStdString();
    if (viewer) EXPECT_EQ(viewer->text(), QStringLiteral("edited\r\n"));
    if (c.why == NoWorkName) EXPECT_EQ(readBytes(taken), "another user's\r\n");
    QStringList left = workFiles(tp);
    left.removeAll(QFileInfo(taken).fileName());
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
  }
}

// A work name already there is passed over for the next one drawn.
TEST(ResultsFile, ATakenWorkNameIsPassedOver) {
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(path, "earlier block\r\n");
  const QString taken = path + u'.' + QString::number(::getpid()) + QStringLiteral(".0badf00d.new.work");
  writeBytes(taken, "another user's\r\n");
  HeldLock held(taken, LOCK_SH);
  int drawn = 0;
  setResultsWorkNameHook([&] { return QByteArray(++drawn == 1 ? "0badf00d" : "0badf00e"); });
  RF out(tp.p);
  const bool opened = out.open(path, true);
  out.line(QStringLiteral("new"));
  const bool closed = opened && out.close();
  setResultsWorkNameHook(nullptr);
  EXPECT_TRUE(closed);
  EXPECT_EQ(readBytes(path), "new\r\n");
  EXPECT_EQ(readBytes(taken), "another user's\r\n");
  EXPECT_TRUE(tp.messages.empty());
}

// Another user's results file that this user may read but not write, in a
// folder open to all: a new file does not take its name.
TEST(ResultsFile, AFileThisUserMayNotWriteIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  TestProgram tp;
  ASSERT_EQ(::chmod(tp.dir.path().toLocal8Bit().constData(), 0777), 0);
  const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
  const std::string old = "earlier block\r\n";
  writeBytes(path, old);
  ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0644), 0);
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
    RF out(tp.p);
    if (out.open(path, true)) _exit(3);
    // Named as the other user's, which only its owner can open up.
    const bool said = tp.messages.size() == 1 &&
                      tp.messages[0].first.contains(QStringLiteral("ほかのユーザーのﾌｧｲﾙで、書き込みが許されていません。"));
    _exit(said ? 0 : 4);
  }
  int status = 0;
  ASSERT_TRUE(waitForChild(child, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(readBytes(path), old);
  EXPECT_TRUE(workFiles(tp).isEmpty()) << workFiles(tp).join(u' ').toStdString();
}

// "result" written to the results file as how says: appended, as a new
// file, or saved from the viewer over the text it read there. True when
// written.
bool writeResult(TestProgram& tp, const QString& path, Write how) {
  if (how == Write::Save) {
    frmKEKKA viewer(tp.p);
    if (!viewer.openFile(path)) return false;
    viewer.RichTextBox1->setPlainText(QStringLiteral("result\n"));
    return viewer.save();
  }
  RF out(tp.p);
  if (!out.open(path, how == Write::Fresh)) return false;
  out.line(QStringLiteral("result"));
  return out.close();
}

// While a block goes in, every work file beside the results file is the
// user's alone, whoever the results file lets in: a neighbour who opened
// one then would read the block, or the whole text of a new file. The file
// under the name lets in whom it did before.
TEST(ResultsFile, WorkFilesAreTheUsersAloneWhileWritten) {
  const mode_t umaskWas = ::umask(022);
  for (const auto& [how, name] : {std::pair{Write::Append, "appended to"}, std::pair{Write::Fresh, "a new file"},
                                   std::pair{Write::Save, "saved from the viewer"}}) {
    SCOPED_TRACE(name);
    TestProgram tp;
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    writeBytes(path, "earlier block\r\n");
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0644), 0);
    QStringList seen, open;  // the work files seen while the block went in; those others could open
    setResultsPieceHook([&] {
      for (const QString& f : workFiles(tp)) {
        struct stat st {};
        if (::stat(tp.path(f).toLocal8Bit().constData(), &st) != 0) continue;
        seen << f;
        if ((st.st_mode & 077) != 0) open << f + QStringLiteral(" mode ") + QString::number(st.st_mode & 07777, 8);
      }
    });
    const bool written = writeResult(tp, path, how);
    setResultsPieceHook(nullptr);
    EXPECT_TRUE(written);
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_TRUE(open.isEmpty()) << open.join(u' ').toStdString();
    EXPECT_EQ(accessOf(path).mode, 0644u);
  }
  ::umask(umaskWas);
}

// A new file and the viewer's save let in whom the file they replace let
// in: its owner (root writes here), its group and its ACL. A folder's
// default ACL, which the old file did not have, is not given to the new one.
TEST(ResultsFile, ANewFileLetsInWhomTheOldOneDid) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file another owner and group";
  enum What { Group, Acl, FolderDefault };
  struct Case {
    const char* name;
    What what;
    Write how;
  };
  const Case cases[] = {
      {"a group's file, a new file", Group, Write::Fresh},
      {"a group's file, saved from the viewer", Group, Write::Save},
      {"a file with an ACL, a new file", Acl, Write::Fresh},
      {"a file with an ACL, saved from the viewer", Acl, Write::Save},
      {"a file without the folder's default ACL, a new file", FolderDefault, Write::Fresh},
      {"a file without the folder's default ACL, saved from the viewer", FolderDefault, Write::Save},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram tp;
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    writeBytes(path, "earlier block\r\n");
    ASSERT_EQ(::chown(path.toLocal8Bit().constData(), kNobody, usersGroup()), 0);
    ASSERT_NO_FATAL_FAILURE(giveAccess(path, usersGroup(), 0640));
    if (c.what == Acl && !setAcl(path, aclLettingRead(kNobody))) GTEST_SKIP() << "the file system keeps no ACLs";
    if (c.what == FolderDefault && !setDefaultAcl(tp.dir.path(), aclLettingRead(kNobody)))
      GTEST_SKIP() << "the file system keeps no ACLs";
    const FileAccess before = accessOf(path);
    ASSERT_TRUE(writeResult(tp, path, c.how));
    EXPECT_EQ(readBytes(path), "result\r\n");
    EXPECT_EQ(accessOf(path), before);
    EXPECT_TRUE(tp.messages.empty());
  }
}

// A user who may write a group's results file but is not of the group
// cannot give a new file that group: the new file and the save are refused
// in words, and the file stays byte for byte and as shared as it was.
TEST(ResultsFile, AGroupThatCannotBeKeptRefusesTheNewFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  for (const auto& [how, name] : {std::pair{Write::Fresh, "a new file"}, std::pair{Write::Save, "saved from the viewer"}}) {
    SCOPED_TRACE(name);
    TestProgram tp;
    ASSERT_EQ(::chmod(tp.dir.path().toLocal8Bit().constData(), 0777), 0);
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    const std::string old = "earlier block\r\n";
    writeBytes(path, old);
    // The writer's own file, so that the group alone stands in the way.
    ASSERT_EQ(::chown(path.toLocal8Bit().constData(), kNobody, static_cast<gid_t>(-1)), 0);
    ASSERT_NO_FATAL_FAILURE(giveAccess(path, usersGroup(), 0666));
    const FileAccess before = accessOf(path);
    const bool refusedInWords = asNobody([&, how = how] {
      if (writeResult(tp, path, how)) return false;
      const QString heard = tp.messages.size() == 1 ? tp.messages[0].first : QStringLiteral("(not one message)");
      if (heard.contains(path) && heard.contains(QStringLiteral("ｸﾞﾙｰﾌﾟを新しいﾌｧｲﾙに付けられません"))) return true;
      std::fprintf(stderr, "heard: %s\n", heard.toUtf8().constData());
      return false;
    });
    EXPECT_TRUE(refusedInWords);
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(accessOf(path), before);
    EXPECT_TRUE(workFiles(tp).isEmpty()) << workFiles(tp).join(u' ').toStdString();
  }
}

// A colleague's results file in the folder the group shares, written by
// a member of the group: a new file or a save would give the file to the
// writer, so they are refused in words that say why and how to go on, the
// file byte for byte and as shared as it was. The append writes into the
// file itself, which keeps its owner.
TEST(ResultsFile, AColleaguesFileIsNeverTakenFromItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  struct Case {
    const char* name;
    Write how;
    const char* goOn;  // how the refusal says to go on; nullptr: written
  };
  const Case cases[] = {
      {"a new file", Write::Fresh, "別のﾌｫﾙﾀﾞに出力してください。"},
      {"saved from the viewer", Write::Save, "別の名前で保存してください。"},
      {"appended to", Write::Append, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram tp;
    ASSERT_EQ(::chown(tp.dir.path().toLocal8Bit().constData(), 0, usersGroup()), 0);
    ASSERT_EQ(::chmod(tp.dir.path().toLocal8Bit().constData(), 02775), 0);
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    const std::string old = "earlier block\r\n";
    writeBytes(path, old);
    ASSERT_EQ(::chown(path.toLocal8Bit().constData(), kColleague, usersGroup()), 0);
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0660), 0);
    const FileAccess before = accessOf(path);
    const bool asWanted = asNobody(
        [&] {
          const bool written = writeResult(tp, path, c.how);
          const QString heard = tp.messages.size() == 1 ? tp.messages[0].first : QString();
          if (!c.goOn) return written && tp.messages.empty();
          if (!written && heard.contains(path) &&
              heard.contains(QStringLiteral("ほかのユーザーのﾌｧｲﾙなので、置き換えると持ち主が変わってしまいます。")) &&
              heard.contains(QString::fromUtf8(c.goOn)))
            return true;
          std::fprintf(stderr, "written %d, heard: %s\n", written, heard.toUtf8().constData());
          return false;
        },
        usersGroup());
    EXPECT_TRUE(asWanted);
    EXPECT_EQ(readBytes(path), c.goOn ? old : old + "result\r\n");
    EXPECT_EQ(accessOf(path), before);
    EXPECT_TRUE(workFiles(tp).isEmpty()) << workFiles(tp).join(u' ').toStdString();
  }
}

// A new name whose folder does not reach the disk may not outlast a power
// cut: the run fails in words that say what the file holds now (the new
// text, which the rename put there) and what a power cut may do.
TEST(ResultsFile, AFolderThatDoesNotReachTheDiskFailsTheRun) {
  struct Case {
    const char* name;
    Write how;
    bool existed;
    const char* said;
  };
  const Case cases[] = {
      {"a new file", Write::Fresh, true, " に結果を書き込みましたが、"},
      {"saved from the viewer", Write::Save, true, " に保存しましたが、"},
      {"appended to a file it made", Write::Append, false, " に結果を書き込みましたが、"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram tp;
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    if (c.existed) writeBytes(path, "earlier block\r\n");
    const QByteArray name = path.toLocal8Bit();
    setFlushFaultHook(
        [&](Flush what, const char* synced) { return what == Flush::Folder && name == synced ? EIO : 0; });
    const bool written = writeResult(tp, path, c.how);
    setFlushFaultHook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(path), "result\r\n");
    ASSERT_EQ(tp.messages.size(), 1u);
    const QString heard = tp.messages[0].first;
    EXPECT_TRUE(heard.startsWith(path + QString::fromUtf8(c.said)) &&
                heard.contains(QStringLiteral("ﾌｫﾙﾀﾞの記録をﾃﾞｨｽｸに書き込めませんでした。ﾃﾞｨｽｸの読み書きでｴﾗｰが起きました。")) &&
                heard.contains(QStringLiteral("停電などで電源が切れると")))
        << heard.toStdString();
    EXPECT_TRUE(workFiles(tp).isEmpty()) << workFiles(tp).join(u' ').toStdString();
  }
}


// A drop folder: the user may write and search it but not list it (0733,
// or 1733 as a shared one keeps its files apart). A new results file, the
// viewer's save (the viewer opened from the menu, which finds the file
// without the listing), the append that makes the file and a sort of a
// data file there are done and said as done: a folder that cannot be
// opened cannot be flushed, by this program or any other, and that is no
// failure. A test of its own for each write and each mode of the folder:
// each runs as another user, in a process of its own.
enum class DropWrite { Fresh, Save, FirstAppend, Sort };
const char* const kDropWriteNames[] = {"ANewResultsFile", "SavedFromTheViewer", "TheFirstAppend", "ASort"};
class DropFolder : public ::testing::TestWithParam<std::tuple<mode_t, DropWrite>> {};

TEST_P(DropFolder, EveryWriteThereIsDoneAndToldAsDone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  const auto [mode, what] = GetParam();
  Doc d({2}, {{"b"}, {"a"}});
  const QString path = d.path(QStringLiteral("KEKKA.TXT"));
  // The user's own files, those there before.
  for (const QString& f : {d.data, kFileName(d.data), path}) {
    if (f == path && (what == DropWrite::FirstAppend || what == DropWrite::Sort)) continue;
    if (f == path) writeBytes(path, "earlier block\r\n");
    ASSERT_EQ(::chown(f.toLocal8Bit().constData(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(d.dir.path().toLocal8Bit().constData(), mode), 0);
  const bool done = asNobody([&, what = what] {
    bool written = false;
    if (what == DropWrite::Sort) {
      int64_t lo = 1, hi = 2;
      int key = 0, order = 1;
      qSort(d.p, lo, hi, key, order);
      written = d.file().substr(0, 1) == "a";
    } else if (what == DropWrite::Save) {
      d.okcanAnswers = {2};  // no other folder, should the file not be found
      mnuKEKKA_Click(d.p);
      frmKEKKA* w = frmKEKKA::existing(d.p);
      if (w && w->Text1->text() == path && w->text() == QStringLiteral("earlier block\r\n")) {
        w->RichTextBox1->setPlainText(QStringLiteral("result\n"));
        written = w->save();
      }
      delete w;
    } else {
      written = writeResult(d, path, what == DropWrite::Fresh ? Write::Fresh : Write::Append);
    }
    if (written && d.messages.empty()) return true;
    std::fprintf(stderr, "written %d, heard: %s\n", written,
                 d.messages.empty() ? "" : d.messages[0].first.toUtf8().constData());
    return false;
  });
  EXPECT_TRUE(done);
  if (what != DropWrite::Sort) EXPECT_EQ(readBytes(path), "result\r\n");
  EXPECT_TRUE(workFiles(d).isEmpty()) << workFiles(d).join(u' ').toStdString();
  EXPECT_TRUE(d.leftovers().isEmpty()) << d.leftovers().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ResultsFile, DropFolder,
    ::testing::Combine(::testing::Values(mode_t{0733}, mode_t{01733}),
                       ::testing::Values(DropWrite::Fresh, DropWrite::Save, DropWrite::FirstAppend, DropWrite::Sort)),
    [](const ::testing::TestParamInfo<std::tuple<mode_t, DropWrite>>& i) {
      return std::string(kDropWriteNames[static_cast<int>(std::get<1>(i.param))]) +
             (std::get<0>(i.param) == 0733 ? "_0733" : "_1733");
    });

}  // namespace
}  // namespace vok::test
