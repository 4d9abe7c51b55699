// Line speeds by number, through the kernel's second termios record: the
// speeds of the comm functions include some (14400, 56000, 128000, 256000)
// that the B-constants of <termios.h> cannot name. Kept apart from
// SerialLine.cpp because the kernel's header and the C library's clash.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace vok {

bool serialGetSpeed(int fd, uint32_t& baud) {
  termios2 t{};
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  baud = t.c_ospeed;
  return true;
}

bool serialSetSpeed(int fd, uint32_t baud) {
  termios2 t{};
  if (baud == 0 || ::ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = baud;
  t.c_ospeed = baud;
  return ::ioctl(fd, TCSETS2, &t) == 0;
}

}  // namespace vok
