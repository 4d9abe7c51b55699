// The results file: print statements to bytes, the date and time line, the
// path rule, new or append, and a file that cannot be opened or written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <initializer_list>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "stats/ResultsFile.h"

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

  RF b(tp.p);
  ASSERT_TRUE(b.open(QStringLiteral("/dev/full"), false));
  for (int i = 0; i < 10000; ++i) b.line(QStringLiteral("0123456789"));
  EXPECT_FALSE(b.close());
  EXPECT_EQ(tp.messages.size(), 2u);
}

// A block of more than one write (the file's buffer holds 64 KiB).
void writeBigBlock(RF& out) {
  for (int i = 0; i < 8000; ++i) out.line(QStringLiteral("0123456789 line of a long block"));
}

QStringList workFiles(const TestProgram& tp) {
  return QDir(tp.dir.path()).entryList({QStringLiteral("KEKKA.TXT.*")}, QDir::Files | QDir::Hidden);
}

// A write failing after part of the block is on the disk: the file keeps
// its old bytes exactly, the message says why, nothing is left beside it.
TEST(ResultsFile, AFailedBlockLeavesTheOldBytesAndSaysWhy) {
  struct Case {
    const char* name;
    bool fresh;
    bool realLimit;  // the file size limit, else the fault hook's full disk
    const char* cause;
  };
  const Case cases[] = {
      {"append, disk full", false, false, "ディスクの空きが足りません。"},
      {"new file, disk full", true, false, "ディスクの空きが足りません。"},
      {"append, a short write", false, true, "ﾌｧｲﾙが大きくなりすぎました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram tp;
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    const std::string old = "earlier block\r\n";
    writeBytes(path, old);
    int writes = 0;
    setResultsWriteFaultHook([&](size_t) { return c.realLimit || ++writes < 2 ? 0 : ENOSPC; });
    struct rlimit was {};
    getrlimit(RLIMIT_FSIZE, &was);
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    if (c.realLimit) {
      struct rlimit lim = was;
      lim.rlim_cur = 100000;  // the kernel writes up to here, then refuses
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    bool closed = true;
    {
      RF out(tp.p);
      ASSERT_TRUE(out.open(path, c.fresh));
      writeBigBlock(out);
      closed = out.close();
    }
    setrlimit(RLIMIT_FSIZE, &was);
    signal(SIGXFSZ, oldSignal);
    setResultsWriteFaultHook(nullptr);
    EXPECT_FALSE(closed);
    EXPECT_EQ(readBytes(path), old);
    ASSERT_EQ(tp.messages.size(), 1u);
    EXPECT_TRUE(tp.messages[0].first.contains(QString::fromUtf8(c.cause))) << tp.messages[0].first.toStdString();
    EXPECT_TRUE(workFiles(tp).isEmpty()) << workFiles(tp).join(u' ').toStdString();
  }
}

// A run killed in the middle of its block: the next opening finds the
// earlier blocks and none of the torn one.
TEST(ResultsFile, AKilledBlockIsGoneAtTheNextOpening) {
  for (const bool fresh : {false, true}) {
    SCOPED_TRACE(fresh ? "new file" : "append");
    TestProgram tp;
    const QString path = tp.path(QStringLiteral("KEKKA.TXT"));
    const std::string old = "earlier block\r\n";
    writeBytes(path, old);
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int writes = 0;
      setResultsWriteFaultHook([&](size_t) {
        if (++writes == 2) raise(SIGKILL);
        return 0;
      });
      RF out(tp.p);
      out.open(path, fresh);
      writeBigBlock(out);
      out.close();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(workFiles(tp).isEmpty());  // what the killed run left
    {
      RF out(tp.p);
      ASSERT_TRUE(out.open(path, false));
      out.line(QStringLiteral("next"));
      ASSERT_TRUE(out.close());
    }
    EXPECT_EQ(readBytes(path), old + "next\r\n");
    EXPECT_TRUE(workFiles(tp).isEmpty()) << workFiles(tp).join(u' ').toStdString();
    EXPECT_TRUE(tp.messages.empty());
  }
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

}  // namespace
}  // namespace vok::test
