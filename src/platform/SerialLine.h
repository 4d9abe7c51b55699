#pragma once
// The thin POSIX layer under the polled serial port: a serial device opened
// raw and non-blocking, its line settings through termios, reads and writes
// that never wait, and the modem and line-error state through ioctl.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace vok {

// The settings of a line as termios carries them.
struct SerialLineSettings {
  uint32_t baud = 0;  // bits per second
  int dataBits = 8;   // 5 to 8
  int parity = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
  bool twoStopBits = false;
  bool parityCheck = false;   // input parity checking
  bool hardwareFlow = false;  // RTS/CTS
  bool xonXoffOut = false;    // XON/XOFF on output
  bool xonXoffIn = false;     // XON/XOFF on input
  unsigned char xonChar = 17, xoffChar = 19;
};

// Counts of line errors since the device was opened.
struct SerialErrorCounts {
  long overrun = 0, parity = 0, frame = 0, brk = 0, bufferOverrun = 0;
};

// Opens a serial device for reading and writing, exclusive, non-blocking,
// in raw mode; the descriptor (never 0, 1 or 2), or -1.
int serialOpen(const QByteArray& path);
void serialClose(int fd);
bool serialGetLine(int fd, SerialLineSettings& s);
// False when the device refuses a setting or termios has no form for it.
bool serialSetLine(int fd, const SerialLineSettings& s);
// The line speed in bits per second, any the device takes.
bool serialGetSpeed(int fd, uint32_t& baud);
bool serialSetSpeed(int fd, uint32_t baud);
// Raises or drops DTR or RTS; false where the device has no such line.
bool serialSetDtr(int fd, bool on);
bool serialSetRts(int fd, bool on);
// Bytes written or read now (0 and wouldBlock when the device is not ready),
// or -1 on a failure.
ssize_t serialWrite(int fd, const char* data, size_t n, bool& wouldBlock);
ssize_t serialRead(int fd, char* data, size_t n, bool& wouldBlock);
// True when the device can take output (or has input) without waiting.
bool serialWritable(int fd);
bool serialReadable(int fd);
// The modem status lines in the bits of the comm functions: 0x10 CTS, 0x20
// DSR, 0x40 ring, 0x80 carrier detect. False where the device has none.
bool serialModemStatus(int fd, uint32_t& bits);
// 1 with the counts; 0 where the device keeps none (a pseudo-terminal);
// -1 when the device fails.
int serialErrorCounts(int fd, SerialErrorCounts& c);

}  // namespace vok
