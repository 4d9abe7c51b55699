#pragma once
// One serial device driven without ever blocking its caller: the owner
// writes text with CommOutput and calls Poll regularly; each poll finishes
// the reads, writes and line-error waits that are done, starts the next
// ones, hands received text to the notification object and reports line
// errors to it. The device's settings are the public member DCB.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>

#include "platform/SerialLine.h"
#include "platform/SerialSettings.h"

namespace vok {

class PolledSerialPort;

// What the port tells its owner.
class SerialPortNotify {
 public:
  virtual ~SerialPortNotify() = default;
  virtual void CommInput(const QString& text, PolledSerialPort& port) = 0;
  virtual void CommEvent(const QString& description, PolledSerialPort& port) = 0;
};

class PolledSerialPort {
 public:
  static constexpr uint32_t kCannotOpen = kObjectErrorBase + 31010;
  static constexpr uint32_t kNotOpen = kObjectErrorBase + 31011;
  static constexpr uint32_t kModemStatusFailed = kObjectErrorBase + 31012;
  static constexpr uint32_t kReadFailed = kObjectErrorBase + 31013;
  static constexpr uint32_t kEventFailed = kObjectErrorBase + 31014;
  // At most this many bytes go out or come in per operation.
  static constexpr int kChunk = 1024;

  PolledSerialPort() = default;
  ~PolledSerialPort();
  PolledSerialPort(const PolledSerialPort&) = delete;
  PolledSerialPort& operator=(const PolledSerialPort&) = delete;

  SerialSettings DCB;

  uint32_t ReadIntervalTimeout() const { return timeouts_[0]; }
  void setReadIntervalTimeout(uint32_t v) { timeouts_[0] = v; }
  uint32_t ReadTotalTimeoutMultiplier() const { return timeouts_[1]; }
  void setReadTotalTimeoutMultiplier(uint32_t v) { timeouts_[1] = v; }
  uint32_t ReadTotalTimeoutConstant() const { return timeouts_[2]; }
  void setReadTotalTimeoutConstant(uint32_t v) { timeouts_[2] = v; }
  uint32_t WriteTotalTimeoutMultiplier() const { return timeouts_[3]; }
  void setWriteTotalTimeoutMultiplier(uint32_t v) { timeouts_[3] = v; }
  uint32_t WriteTotalTimeoutConstant() const { return timeouts_[4]; }
  void setWriteTotalTimeoutConstant(uint32_t v) { timeouts_[4] = v; }

  // The device handle, 0 while no device is open.
  uint32_t hCommDev() const { return fd_ < 0 ? 0 : static_cast<uint32_t>(fd_); }
  const QString& DeviceName() const { return deviceName_; }
  // The open device's descriptor, -1 while none.
  int descriptor() const { return fd_; }

  // Reads the device's time-outs into the properties (nothing without one).
  void GetCommTimeouts();
  // Gives the device the properties' time-outs; false without a device.
  bool SetCommTimeouts();

  // Opens the named device (a device path); closes the one open before.
  // Queue sizes apply only when both are given, else 8192 and 1024.
  int32_t OpenComm(const QString& CommDeviceName, SerialPortNotify* Notify, int cbInQueue = -1, int cbOutQueue = -1);
  // Closes the device; every operation under way ends with it.
  int32_t CloseComm();
  bool GetCommState();
  bool SetCommState();

  bool CTS_ON() { return modemBit(0x10); }
  bool DSR_ON() { return modemBit(0x20); }
  bool RING_ON() { return modemBit(0x40); }
  bool RLSD_ON() { return modemBit(0x80); }

  // Queues text for the device and starts a write unless one is under way.
  // False when the device refused the write (that chunk is lost).
  bool CommOutput(const QString& outputdata);
  void ProcessWriteComplete();
  void PollWrite();
  void PollRead();
  void ProcessReadComplete();
  void Poll();

  // The text given to CommOutput and not yet written.
  const QString& outputPending() const { return outputPending_; }
  // The queue sizes the last open asked for.
  int inQueueSize() const { return inQueue_; }
  int outQueueSize() const { return outQueue_; }

  // The leading part of text that goes out as one chunk: whole characters
  // of at most maxBytes in the code page, ending with the first NUL.
  // chars: how many characters of text it takes.
  static std::string nextChunk(const QString& text, int maxBytes, int& chars);
  // The descriptions of the line-error bits, in the order they are told.
  static QStringList lineErrorTexts(uint32_t errorBits);

 private:
  [[noreturn]] void RaiseNotOpen();
  [[noreturn]] void RaiseModemStatusFailed();
  void StartRead();
  void StartEventWait();
  void ProcessEventComplete();
  void PollEvent();
  bool modemBit(uint32_t bit);
  // Writes what is left of the chunk; true when all of it is out.
  bool continueWrite(bool& failed);
  // The line errors since they were last cleared, as error bits.
  uint32_t lineErrors(bool clear);

  std::array<uint32_t, 5> timeouts_{};
  std::array<uint32_t, 5> deviceTimeouts_{};
  int fd_ = -1;
  QString deviceName_;
  QString outputPending_;
  uint32_t eventMask_ = 128;
  std::array<char, kChunk + 1> readBuffer_{};
  std::array<char, kChunk + 1> writeBuffer_{};
  int writeLength_ = 0, writeDone_ = 0;
  enum { kRead = 0, kWrite = 1, kEvent = 2 };
  std::array<bool, 3> ioPending_{};
  int bytesRead_ = 0;
  uint32_t eventResult_ = 0;
  // The lead byte of a double-byte character whose second byte has not come.
  std::string heldLead_;
  SerialErrorCounts clearedCounts_;
  bool countsKnown_ = false;
  int inQueue_ = 0, outQueue_ = 0;
  SerialPortNotify* Notify_ = nullptr;
};

}  // namespace vok
