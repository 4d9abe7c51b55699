/*
 * Opens a terminal device in raw mode and works on its bare descriptor, which the caller keeps and
 * passes to the other calls; nothing is remembered here between them. serialOpen comes first and
 * serialClose last. Line settings are changed by reading termios, altering some bits and writing
 * it back, while the speed goes separately through serialGetSpeed and serialSetSpeed. Reads,
 * writes and polls share helpers that repeat a call broken off by a signal.
 */
#include "platform/SerialLine.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace vok {
namespace {

bool ready(int fd, short events) {
  pollfd pf{fd, events, 0};
  int r;
  // The zero timeout makes poll answer at once, with r at 0 when nothing is pending.
  do r = ::poll(&pf, 1, 0);
  while (r < 0 && errno == EINTR);
  // A hung-up or failed device is ready too: the next call reports it.
  return r > 0 && (pf.revents & (events | POLLERR | POLLHUP | POLLNVAL));
}

// A read or write that never waits: retried when a signal broke in, 0 with
// wouldBlock when the device is not ready.
template <class Io>
ssize_t retried(Io io, bool& wouldBlock) {
  wouldBlock = false;
  ssize_t r;
  do r = io();
  while (r < 0 && errno == EINTR);
  if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    wouldBlock = true;
    return 0;
  }
  return r;
}

bool setLine(int fd, int line, bool on) {
  // The ioctl takes a mask by pointer and changes only the lines in it, so switching DTR leaves
  // RTS alone.
  int bits = line;
  return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

}  // namespace

int serialOpen(const QByteArray& path) {
  int fd;
  // O_NOCTTY keeps the device from becoming the controlling terminal, O_NONBLOCK keeps open from
  // waiting for a carrier, and O_CLOEXEC keeps the descriptor out of programs started later.
  do fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // The port's handle is 0 while none is open: a device is never 0 (nor the
  // other standard descriptors, which a later open of theirs would take).
  if (fd < 3) {
    // Takes the lowest free descriptor from 3 up. The duplicate shares the non-blocking mode, but
    // close-on-exec belongs to each descriptor and must be asked for again.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    if (moved < 0) return -1;
    fd = moved;
  }
  termios t{};
  if (!::isatty(fd) || ::tcgetattr(fd, &t) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return -1;
  }
  // Raw bytes both ways, as a comm device gives them; reads never wait.
  ::cfmakeraw(&t);
  // CLOCAL ignores the modem control lines, so a missing carrier does not hang up the port; CREAD
  // turns the receiver on.
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void serialClose(int fd) {
  if (fd >= 0) ::close(fd);
}

bool serialGetLine(int fd, SerialLineSettings& s) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  // Both failure returns come before the first write to s, so a failed read leaves the caller's
  // settings as they were.
  if (!serialGetSpeed(fd, s.baud)) return false;
  switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
  }
  // CMSPAR turns odd into mark and even into space: PARENB with CMSPAR and PARODD reads as 3,
  // without PARODD as 4.
  if (!(t.c_cflag & PARENB))
    s.parity = 0;
  else if (t.c_cflag & CMSPAR)
    s.parity = (t.c_cflag & PARODD) ? 3 : 4;
  else
    s.parity = (t.c_cflag & PARODD) ? 1 : 2;
  s.twoStopBits = (t.c_cflag & CSTOPB) != 0;
  s.parityCheck = (t.c_iflag & INPCK) != 0;
  s.hardwareFlow = (t.c_cflag & CRTSCTS) != 0;
  s.xonXoffOut = (t.c_iflag & IXON) != 0;
  s.xonXoffIn = (t.c_iflag & IXOFF) != 0;
  s.xonChar = t.c_cc[VSTART];
  s.xoffChar = t.c_cc[VSTOP];
  return true;
}

bool serialSetLine(int fd, const SerialLineSettings& s) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  // The data bits must be checked before they index sizes below: 5 picks entry 0 and 8 picks entry
  // 3.
  if (s.baud == 0 || s.dataBits < 5 || s.dataBits > 8 || s.parity < 0 || s.parity > 4) return false;
  const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS)) | sizes[s.dataBits - 5];
  if (s.parity != 0) t.c_cflag |= PARENB;
  if (s.parity == 1 || s.parity == 3) t.c_cflag |= PARODD;
  if (s.parity >= 3) t.c_cflag |= CMSPAR;
  if (s.twoStopBits) t.c_cflag |= CSTOPB;
  if (s.hardwareFlow) t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~(INPCK | IXON | IXOFF);
  if (s.parityCheck) t.c_iflag |= INPCK;
  if (s.xonXoffOut) t.c_iflag |= IXON;
  if (s.xonXoffIn) t.c_iflag |= IXOFF;
  t.c_cc[VSTART] = s.xonChar;
  t.c_cc[VSTOP] = s.xoffChar;
  // The speed goes last, on top of the settings just written; if it is refused, those settings
  // stay in force although the result is false.
  return ::tcsetattr(fd, TCSANOW, &t) == 0 && serialSetSpeed(fd, s.baud);
}

bool serialSetDtr(int fd, bool on) { return setLine(fd, TIOCM_DTR, on); }
bool serialSetRts(int fd, bool on) { return setLine(fd, TIOCM_RTS, on); }

ssize_t serialWrite(int fd, const char* data, size_t n, bool& wouldBlock) {
  return retried([&] { return ::write(fd, data, n); }, wouldBlock);
}

ssize_t serialRead(int fd, char* data, size_t n, bool& wouldBlock) {
  return retried([&] { return ::read(fd, data, n); }, wouldBlock);
}

bool serialWritable(int fd) { return ready(fd, POLLOUT); }
bool serialReadable(int fd) { return ready(fd, POLLIN); }

bool serialModemStatus(int fd, uint32_t& bits) {
  int lines = 0;
  if (::ioctl(fd, TIOCMGET, &lines) != 0) return false;
  // Translates bit by bit: CTS and carrier detect together give 0x10 + 0x80 = 0x90.
  bits = 0;
  if (lines & TIOCM_CTS) bits |= 0x10;
  if (lines & TIOCM_DSR) bits |= 0x20;
  if (lines & TIOCM_RI) bits |= 0x40;
  if (lines & TIOCM_CD) bits |= 0x80;
  return true;
}

int serialErrorCounts(int fd, SerialErrorCounts& c) {
  serial_icounter_struct ic{};
  // A bad descriptor or an I/O error counts as a failed device; other errors mean no counters are
  // kept. Either way c is unchanged.
  if (::ioctl(fd, TIOCGICOUNT, &ic) != 0) return errno == EBADF || errno == EIO ? -1 : 0;
  c.overrun = ic.overrun;
  c.parity = ic.parity;
  c.frame = ic.frame;
  c.brk = ic.brk;
  c.bufferOverrun = ic.buf_overrun;
  return 1;
}

}  // namespace vok
