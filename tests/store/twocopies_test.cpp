// Two copies of the program on one data file: the first writes it, the
// second (another process) gets it read-only with a message, before and
// after the first replaces the file as a whole, and cannot replace it
// either.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

#include "restructure_fixture.h"
#include "store/RecordOps.h"
#include "store/Restructure.h"
#include "store/Sort.h"

using namespace vok;
using vok::test::Doc;

namespace {

const char* kChildEnv = "VOK_SECOND_COPY_OF";

// What the second copy finds: 0 when it opens the file read-only with the
// message, its edit does not reach the file and a whole-file rewrite of the
// file is refused; 100 when it opens the file for writing; otherwise the
// number of the first check that failed.
int secondCopyChecks(const QString& data) {
  test::TestProgram t;
  Program& q = t.p;
  const bool read = readKfile(q, data);
  q.store.dataPath = data;
  if (!read || !openDataFileSteps(q)) return 1;
  if (!q.store.file1.lockedElsewhere()) return q.store.file1.writable() ? 100 : 2;
  if (q.store.file1.writable()) return 3;
  if (t.messages.empty() || t.messages.front().second != QStringLiteral("使用中のﾌｧｲﾙ")) return 4;
  if (!q.readOnlyShown) return 5;
  const std::string before = test::readBytes(data);
  storeItemBytes(q, q.store.curRow(), 0, "zz");
  saveREC(q);
  if (test::readBytes(data) != before) return 6;
  FileRewrite rw(data, QString());
  if (rw.begin() || rw.error() != EBUSY) return 7;
  return 0;
}

// The second copy's side, run only as the child of the tests below: a
// check at each line its first copy sends.
TEST(TwoCopiesChild, SecondCopy) {
  if (!qEnvironmentVariableIsSet(kChildEnv)) GTEST_SKIP() << "the child of the TwoCopies tests";
  const QString data = qEnvironmentVariable(kChildEnv);
  char line[16];
  while (std::fgets(line, sizeof line, stdin)) {
    std::printf("RESULT %d\n", secondCopyChecks(data));
    std::fflush(stdout);
  }
}

// The second copy, a program of its own (not a fork, which would share the
// first copy's open files and so its lock), started once for a test: each
// check() has it open the file afresh and say what it found. A copy
// started for each check took most of the test's time.
class SecondCopy {
 public:
  explicit SecondCopy(const QString& data) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildEnv), data);
    child_.setProcessEnvironment(env);
    child_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TwoCopiesChild.SecondCopy")});
    started_ = child_.waitForStarted();
  }
  ~SecondCopy() {
    child_.closeWriteChannel();
    if (!child_.waitForFinished(120000)) {
      child_.kill();
      child_.waitForFinished();
    }
  }
  SecondCopy(const SecondCopy&) = delete;
  SecondCopy& operator=(const SecondCopy&) = delete;

  int check() {
    if (!started_ || child_.write("check\n") != 6 || !child_.waitForBytesWritten(120000)) return -1;
    for (;;) {
      while (child_.canReadLine()) {
        const QByteArray line = child_.readLine();
        if (line.startsWith("RESULT ")) return line.mid(7).trimmed().toInt();
      }
      if (!child_.waitForReadyRead(120000)) return -2;
    }
  }

 private:
  QProcess child_;
  bool started_ = false;
};

TEST(TwoCopies, TheSecondReadsOnlyBeforeAndAfterTheFirstReplacesTheFile) {
  Doc d({2, 4}, {{"a", "3"}, {"b", "1"}, {"c", "2"}}, {"L", "R"});
  SecondCopy second(d.data);
  EXPECT_EQ(second.check(), 0);

  // A whole-file rewrite in the first copy: the new file is locked before
  // it takes the name, so no second copy ever finds it free.
  int64_t lo = 1, hi = 3;
  int key = 1, order = 1;
  qSort(d.p, lo, hi, key, order);
  ASSERT_EQ(d.file().substr(0, 6), "b    1");
  EXPECT_TRUE(d.p.store.file1.writable());
  EXPECT_EQ(second.check(), 0);

  // The first copy goes on writing the file that is at the path.
  d.p.store.curREC = 1;
  loadWIN(d.p, 1);
  storeItemBytes(d.p, d.p.store.curRow(), 0, "x");
  saveREC(d.p);
  EXPECT_EQ(d.file().substr(0, 6), "x    1");

  // Once the first copy has closed the file, the next one writes it.
  d.p.store.file1.close();
  EXPECT_EQ(second.check(), 100);
}

TEST(TwoCopies, ARecordInsertionAndAnItemDeletionKeepTheLock) {
  Doc d({2, 4, 3}, {{"a", "3", "x"}, {"b", "1", "y"}});
  SecondCopy second(d.data);
  int64_t n = 1;
  d.p.store.curREC = 2;
  ASSERT_TRUE(insRECs(d.p, n));
  EXPECT_EQ(second.check(), 0);
  int a = 2, b = 2;
  killItems(d.p, a, b);
  ASSERT_EQ(d.p.store.layout.itemCount, 1);
  EXPECT_EQ(second.check(), 0);
  EXPECT_TRUE(d.p.store.file1.writable());
}

}  // namespace
