// Every test program runs its tests inside one QApplication on the offscreen
// platform, so window tests drive real widgets with real key events. Nothing
// reaches the world outside: no sound, no system box waiting for a click, no
// process started, unless a test puts its own double in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <chrono>
#include <cstdio>
#include <thread>

#include "TestSupport.h"

namespace {

// The offscreen platform says what it cannot do for every window raised,
// sized or grabbing the keyboard (a menu opening): thousands of lines that
// would bury a failing test's own in the log. Every other message goes
// through.
QtMessageHandler passOn = nullptr;
void dropPlatformChatter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support "))) return;
  passOn(type, context, message);
}

// No one looks at the offscreen platform's windows, and what a test checks
// of a picture it takes by grab(), which paints afresh. So a window is
// painted when it comes up (its expose, which runs every control's painting
// once) and not again at each change: most of a window test's processor
// time went into those repaints, and a tall fill (a scroll bar's) is split
// over Qt's thread pool and waited for, each part waiting for a free core
// on a busy machine.
class NoRepaints : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    return event->type() == QEvent::UpdateRequest && watched->isWidgetType();
  }
};

// Qt's drawing lends work to its global thread pool. A pool thread still on
// its way out when the process ends leaves its bookkeeping unfreed, which
// the leak check then reports as the test's leak (seen on busy machines):
// the pool is emptied and its threads are seen gone before the end.
int poolThreadsLeft() {
  int n = 0;
  for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)") ++n;
  }
  return n;
}

bool poolThreadsEnded() {
  QThreadPool::globalInstance()->waitForDone();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(vok::test::kWaitMs);
  while (poolThreadsLeft() > 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// ctest runs a program's tests in shards, several tests to a process.
// Each test starts as if alone: a window a test left behind goes with it,
// before a later test's events reach it and, through it, the Program that
// test held on its stack. And a copy of the program that a test starts
// runs the tests it names, not its share of them.
class EachTestAlone : public ::testing::EmptyTestEventListener {
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    qunsetenv("GTEST_TOTAL_SHARDS");
    qunsetenv("GTEST_SHARD_INDEX");
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets()) left << w;
    for (const QPointer<QWidget>& w : left) delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no windows: ctest lists every test program
  // before it runs it, and the application's start-up (platform, fonts)
  // would be paid for nothing.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  passOn = qInstallMessageHandler(dropPlatformChatter);
  QApplication app(argc, argv);
  NoRepaints noRepaints;
  app.installEventFilter(&noRepaints);
  vok::OutsidePort quiet;
  vok::test::fakeOutside(quiet);
  ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestAlone);
  const int result = RUN_ALL_TESTS();
  if (!poolThreadsEnded()) {
    std::fprintf(stderr, "Qt's pool threads did not end within %d ms\n", vok::test::kWaitMs);
    return 1;
  }
  return result;
}
