/*
 * Passes SIGTERM, SIGHUP and SIGINT to received() through a non-blocking pipe. onSignal writes one
 * byte per signal at g_writeFd, and readPipe empties the other end once the notifier wakes it.
 * install() must open the pipe before it sets the handlers.
 */
#include "platform/TermSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace vok {
namespace {

int g_writeFd = -1;

void onSignal(int sig) {
  // write() may change errno while the interrupted code has yet to look at its own, so the old
  // value goes back.
  const int saved = errno;
  const unsigned char c = static_cast<unsigned char>(sig);
  // A full pipe only loses a repeat of a request already on its way.
  [[maybe_unused]] ssize_t r = ::write(g_writeFd, &c, 1);
  errno = saved;
}

}  // namespace

TermSignals::TermSignals(int readFd, QObject* parent)
    : QObject(parent), fd_(readFd), notifier_(new QSocketNotifier(readFd, QSocketNotifier::Read, this)) {
  connect(notifier_, &QSocketNotifier::activated, this, &TermSignals::readPipe);
}

TermSignals* TermSignals::install() {
  static TermSignals* instance = nullptr;
  if (instance) return instance;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  g_writeFd = fds[1];
  instance = new TermSignals(fds[0], QCoreApplication::instance());
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
  return instance;
}

void TermSignals::readPipe() {
  unsigned char buf[64];
  ssize_t n = 0;
  // The read end does not block, so the loop ends when the pipe is empty.
  while ((n = ::read(fd_, buf, sizeof buf)) > 0)
    for (ssize_t i = 0; i < n; ++i) Q_EMIT received(buf[i]);
}

}  // namespace vok
