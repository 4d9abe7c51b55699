// The tests that need a real X server: the program starts one of its own
// (Xvfb, which picks a free display itself), runs its QApplication on it
// through the toolkit's X platform, and ends it at the close. Where no X
// server is installed, every test says so and is skipped.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QStandardPaths>
#include <chrono>
#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "x11/XServer.h"

// (clang says so only through __has_feature, gcc only through the macro.)
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOK_X_TESTS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VOK_X_TESTS_ASAN 1
#endif
#ifdef VOK_X_TESTS_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace vok::test {

namespace {
std::string& skipReason() {
  static std::string reason;
  return reason;
}
}  // namespace

const std::string& noXServer() { return skipReason(); }

namespace {

// Xvfb on a display it chooses, told through a pipe; its pid, or -1 with
// the reason.
pid_t startXvfb(std::string& display) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) {
    skipReason() = "no X server: Xvfb is not installed (Debian's xvfb package)";
    return -1;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    skipReason() = "no pipe for the X server's display";
    return -1;
  }
  const std::string path = xvfb.toStdString();
  const pid_t pid = fork();
  if (pid == 0) {
    // It ends with the test program, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    if (fds[1] != 3) {
      dup2(fds[1], 3);
      close(fds[1]);
    }
    execl(path.c_str(), "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The display number, as a line.
  std::string line;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (line.empty() || line.back() != '\n') {
    pollfd p{fds[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    line += c;
  }
  close(fds[0]);
  if (line.empty() || line.back() != '\n') {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::fprintf(stderr, "Xvfb did not say its display\n");
    std::exit(1);
  }
  line.pop_back();
  display = ":" + line;
  return pid;
}

}  // namespace

}  // namespace vok::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  std::string display;
  const pid_t server = vok::test::startXvfb(display);
  if (server > 0) {
    qputenv("DISPLAY", QByteArray::fromStdString(display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    // No session bus: the toolkit would reach for the user's, or start one
    // for this X server.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    vok::OutsidePort quiet;
    vok::test::fakeOutside(quiet);
    result = RUN_ALL_TESTS();
  }
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
#ifdef VOK_X_TESTS_ASAN
  // Leaks are looked for now, not at exit. The toolkit's bus thread (its
  // accessibility bridge starts it on the first window shown under X) is
  // ended at exit, and its owner stops waiting for it before the thread has
  // let go of its own data: a check at exit then and again finds that data
  // held by nothing it can see.
  __lsan_do_leak_check();
#endif
  return result;
}
