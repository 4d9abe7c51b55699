#pragma once
// A pseudo-terminal pair standing in for a modem: the program opens the
// slave as its serial device, the test writes and reads the master.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <string>

namespace vok::test {

struct PtyPair {
  int master = -1;
  QString slave;

  PtyPair() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    slave = QString::fromLocal8Bit(::ptsname(master));
  }
  ~PtyPair() {
    if (master >= 0) ::close(master);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // What the program sent: n bytes (waiting for them: the kernel hands
  // them over asynchronously), or with n 0 whatever comes until the line
  // has been quiet a moment.
  std::string read(size_t n = 0) {
    std::string out;
    while (n == 0 || out.size() < n) {
      pollfd pf{master, POLLIN, 0};
      if (::poll(&pf, 1, n ? 5000 : 200) <= 0) break;
      char buf[4096];
      const ssize_t r = ::read(master, buf, n ? std::min(sizeof buf, n - out.size()) : sizeof buf);
      if (r <= 0) break;
      out.append(buf, static_cast<size_t>(r));
    }
    return out;
  }
  // Sends bytes to the program, as the modem would.
  void write(const std::string& bytes) {
    if (::write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) abort();
  }
};

}  // namespace vok::test
