// The system's requests to end (SIGTERM, SIGHUP, SIGINT) end the program as
// its exit command does: a child process with a real main window, an edit
// committed into the current record but not yet written, then the signal.
#include "form1_fixture_test.h"

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

#include "mainwindow/EndOnSignal.h"

using namespace vok;
using vok::test::MainWindowTest;

namespace {

const char* kChildEnv = "VOK_TERM_SIGNAL_CHILD";

// The child's side: runs only when the test below starts this program as
// its child. It reports where its files are and waits in the event loop.
class TermSignalChild : public MainWindowTest {};

TEST_F(TermSignalChild, EditsThenWaits) {
  if (!qEnvironmentVariableIsSet(kChildEnv)) GTEST_SKIP() << "the child of TermSignal.EndsAsTheExitCommandDoes";
  tp.dir.setAutoRemove(false);  // the parent reads the files, then removes them
  open({4, 6}, {"0001"});
  type(QStringLiteral("ab"));
  key(Qt::Key_Return);  // committed into the record's row, not yet into the file
  ASSERT_EQ(p.store.curItem, 1);
  ASSERT_EQ(file().substr(0, 4), "0001");
  test::fakeOutside(p).onQuit = [](int code) { QCoreApplication::exit(code); };
  endOnTermSignals(p);
  std::printf("READY %s\n", tp.dir.path().toLocal8Bit().constData());
  std::fflush(stdout);
  EXPECT_EQ(QCoreApplication::exec(), 0);
}

class TermSignal : public ::testing::TestWithParam<int> {};

TEST_P(TermSignal, EndsAsTheExitCommandDoes) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChildEnv), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=TermSignalChild.EditsThenWaits")});
  ASSERT_TRUE(child.waitForStarted());
  // Wait for the child's report (a condition, not a time).
  QByteArray out;
  auto reported = [&] {
    const qsizetype k = out.indexOf("READY ");
    return k >= 0 && out.indexOf('\n', k) > k;
  };
  while (!reported() && child.state() == QProcess::Running) {
    child.waitForReadyRead(60000);
    out += child.readAllStandardOutput();
  }
  const qsizetype at = out.indexOf("READY ");
  ASSERT_GE(at, 0) << out.toStdString() << child.readAllStandardError().toStdString();
  const QString dir = QString::fromLocal8Bit(out.mid(at + 6, out.indexOf('\n', at) - at - 6));
  const QString data = dir + QStringLiteral("/data.txt");

  ::kill(static_cast<pid_t>(child.processId()), GetParam());
  ASSERT_TRUE(child.waitForFinished(120000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  // The record is in the file and the settings files are written.
  const std::string bytes = test::readBytes(data);
  EXPECT_EQ(bytes.substr(0, 10), "ab        ");
  EXPECT_EQ(bytes.size(), 256u);
  EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/vokTalk")));
  EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/mAgent")));
  QDir(dir).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Signals, TermSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT));

}  // namespace
