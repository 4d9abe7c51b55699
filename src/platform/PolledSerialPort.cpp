/*
 * Runs a serial port by polling instead of waiting: OpenComm starts a read, and repeated calls of
 * Poll then carry on the write, the read and the line error check. ioPending_ marks which of the
 * three is started but unfinished, and a finished one goes through its Process method. CommOutput
 * queues text and sends it chunk by chunk; received text and error texts reach the owner through
 * Notify_, which may close the port from inside such a call.
 */
#include "platform/PolledSerialPort.h"

#include <QFile>
#include <algorithm>
#include <cstring>

#include "platform/Codec.h"

namespace vok {
namespace {

// The source every error carries, the name the user's error log and the
// help texts know the port by.
const QString kSource = QStringLiteral("dwComm");

}  // namespace

PolledSerialPort::~PolledSerialPort() { CloseComm(); }

void PolledSerialPort::RaiseNotOpen() {
  throw SerialError(kNotOpen, kSource, QStringLiteral("Communication Device is not open"));
}

void PolledSerialPort::RaiseModemStatusFailed() {
  throw SerialError(kModemStatusFailed, kSource, QStringLiteral("GetCommModemStatus Failed"));
}

// On a closed port timeouts_ keeps its present values.
void PolledSerialPort::GetCommTimeouts() {
  if (fd_ >= 0) timeouts_ = deviceTimeouts_;
}

bool PolledSerialPort::SetCommTimeouts() {
  // Reads and writes never wait here, so the device keeps the time-outs
  // only to hand them back.
  if (fd_ < 0) return false;
  deviceTimeouts_ = timeouts_;
  return true;
}

int32_t PolledSerialPort::OpenComm(const QString& CommDeviceName, SerialPortNotify* Notify, int cbInQueue,
                                   int cbOutQueue) {
  if (fd_ >= 0) CloseComm();
  deviceName_ = CommDeviceName;
  Notify_ = Notify;
  fd_ = serialOpen(QFile::encodeName(CommDeviceName));
  if (fd_ < 0) throw SerialError(kCannotOpen, kSource, QStringLiteral("Unable to open communications device"));
  // One negative size discards both: 4096 with -1 gives 8192 and 1024.
  const bool both = cbInQueue >= 0 && cbOutQueue >= 0;
  inQueue_ = both ? cbInQueue : 8192;
  outQueue_ = both ? cbOutQueue : 1024;
  // A read returns after 10 ms, or 1 ms after the last byte.
  timeouts_ = {1, 0, 10, 1, 1};
  SetCommTimeouts();
  DCB.GetCommState(*this);
  eventMask_ = 128;
  // The counts at opening become the baseline, so errors counted earlier are not reported.
  countsKnown_ = serialErrorCounts(fd_, clearedCounts_) == 1;
  // Comes last because bytes already waiting are handed to Notify_ from inside this call, before
  // OpenComm returns.
  StartRead();
  return 0;
}

int32_t PolledSerialPort::CloseComm() {
  if (fd_ < 0) return 0;
  // ProcessEventComplete tests this pointer between two error texts to notice that the owner
  // closed the port.
  Notify_ = nullptr;
  serialClose(fd_);
  fd_ = -1;
  // Nothing under way outlives the device: a reopened port starts clean.
  ioPending_ = {};
  writeLength_ = writeDone_ = 0;
  bytesRead_ = 0;
  eventResult_ = 0;
  heldLead_.clear();
  countsKnown_ = false;
  return 0;
}

bool PolledSerialPort::GetCommState() {
  if (fd_ < 0) RaiseNotOpen();
  return DCB.GetCommState(*this);
}

bool PolledSerialPort::SetCommState() {
  if (fd_ < 0) RaiseNotOpen();
  return DCB.SetCommState(*this);
}

// A closed port and a failed status query both throw, so false means the bit was read and is
// clear.
bool PolledSerialPort::modemBit(uint32_t bit) {
  if (fd_ < 0) RaiseNotOpen();
  uint32_t bits = 0;
  if (!serialModemStatus(fd_, bits)) RaiseModemStatusFailed();
  return (bits & bit) != 0;
}

// Converts characters from the front of text until the next would pass maxBytes; chars tells the
// caller how many to remove. A zero character becomes one zero byte and ends its chunk: A, B,
// zero, C gives three bytes and chars 3, leaving C for the next chunk.
std::string PolledSerialPort::nextChunk(const QString& text, int maxBytes, int& chars) {
  std::string out;
  chars = 0;
  while (chars < text.size()) {
    // A surrogate pair is converted as one character, since neither half means anything alone.
    const int len = text.at(chars).isHighSurrogate() && chars + 1 < text.size() ? 2 : 1;
    const QString ch = text.mid(chars, len);
    const Bytes b = ch.at(0).unicode() == 0 ? Bytes(1, '\0') : textToSjis(ch);
    // A character never goes out split over two chunks.
    if (static_cast<int>(out.size() + b.size()) > maxBytes) break;
    out += b;
    chars += len;
    if (ch.at(0).unicode() == 0) break;
  }
  return out;
}

// Only one chunk is under way at a time, because writeBuffer_ holds just that one. While it is
// pending, new text only joins outputPending_, and ProcessWriteComplete calls back here with empty
// text to send the rest.
bool PolledSerialPort::CommOutput(const QString& outputdata) {
  if (fd_ < 0) RaiseNotOpen();
  outputPending_ += outputdata;
  if (ioPending_[kWrite] || outputPending_.isEmpty()) return true;
  int chars = 0;
  const std::string chunk = nextChunk(outputPending_, kChunk, chars);
  std::memcpy(writeBuffer_.data(), chunk.data(), chunk.size());
  writeLength_ = static_cast<int>(chunk.size());
  writeDone_ = 0;
  // The chunk now lives in writeBuffer_ alone, so its characters leave the queue before the write
  // is tried.
  outputPending_.remove(0, chars);
  bool failed = false;
  if (continueWrite(failed)) {
    ProcessWriteComplete();
    return true;
  }
  if (failed) {
    writeLength_ = writeDone_ = 0;
    return false;
  }
  ioPending_[kWrite] = true;
  return true;
}

// Writes what is left of the chunk and returns true once all of it is out. If 40 of 100 bytes were
// taken, writeDone_ is 40 and the next call offers the remaining 60. False without failed means
// the rest has to wait for PollWrite.
bool PolledSerialPort::continueWrite(bool& failed) {
  bool wouldBlock = false;
  const ssize_t n = serialWrite(fd_, writeBuffer_.data() + writeDone_, static_cast<size_t>(writeLength_ - writeDone_),
                                wouldBlock);
  failed = n < 0;
  if (n > 0) writeDone_ += static_cast<int>(n);
  return writeDone_ == writeLength_;
}

void PolledSerialPort::ProcessWriteComplete() {
  ioPending_[kWrite] = false;
  writeLength_ = writeDone_ = 0;
  CommOutput(QString());
}

void PolledSerialPort::PollWrite() {
  if (!ioPending_[kWrite] || fd_ < 0 || !serialWritable(fd_)) return;
  bool failed = false;
  // A write that fails half-way has finished as far as the device goes.
  if (continueWrite(failed) || failed) ProcessWriteComplete();
}

// Tries to read at once. With nothing there the read is marked pending and PollRead finishes it
// later; otherwise the bytes are already in readBuffer_, and ProcessReadComplete, seeing no
// pending mark, does not read again.
void PolledSerialPort::StartRead() {
  if (ioPending_[kRead]) return;
  if (fd_ < 0) RaiseNotOpen();
  bool wouldBlock = false;
  const ssize_t n = serialRead(fd_, readBuffer_.data(), kChunk, wouldBlock);
  if (wouldBlock) {
    ioPending_[kRead] = true;
    return;
  }
  if (n < 0) throw SerialError(kReadFailed, kSource, QStringLiteral("Failure on Comm device read operation"));
  bytesRead_ = static_cast<int>(n);
  ProcessReadComplete();
}

void PolledSerialPort::PollRead() {
  if (!ioPending_[kRead])
    StartRead();
  else if (fd_ >= 0 && serialReadable(fd_))
    ProcessReadComplete();
}

// Finishes a read from either path and hands its text to the owner. Bytes that arrive while there
// is no owner are dropped.
void PolledSerialPort::ProcessReadComplete() {
  if (ioPending_[kRead]) {
    bool wouldBlock = false;
    const ssize_t n = fd_ < 0 ? 0 : serialRead(fd_, readBuffer_.data(), kChunk, wouldBlock);
    if (wouldBlock) return;  // not finished after all
    // A failed read has finished with nothing; the next one reports it.
    bytesRead_ = n > 0 ? static_cast<int>(n) : 0;
    ioPending_[kRead] = false;
  }
  if (bytesRead_ == 0 || !Notify_) return;
  // The lead byte kept from the last read goes in front: if 41 82 came first, 41 was handed over
  // and 82 held, so a following A0 completes 82 A0.
  std::string data = heldLead_;
  data.append(readBuffer_.data(), static_cast<size_t>(bytesRead_));
  heldLead_.clear();
  const size_t zero = data.find('\0');
  if (zero != std::string::npos) {
    // Nothing after a zero byte is handed over.
    data.resize(zero);
  } else {
    // A read may end inside a double-byte character: its lead byte waits
    // for the next read.
    const int whole = sjisFitLen(data, static_cast<int>(data.size()));
    heldLead_ = data.substr(static_cast<size_t>(whole));
    data.resize(static_cast<size_t>(whole));
    if (data.empty()) return;
  }
  // Stays the last step, as the owner may close the port in this call.
  Notify_->CommInput(sjisToText(data), *this);
}

// Gives the texts in table order, whatever caused the bits: 0x0005 yields the queue full text and
// then the parity text.
QStringList PolledSerialPort::lineErrorTexts(uint32_t errorBits) {
  static const std::pair<uint32_t, const char*> kTexts[] = {
      {0x0001, "Receive Queue Full Error"}, {0x0002, "Receive Overrun Error"}, {0x0004, "Receive Parity Error"},
      {0x0008, "Frame Error"},              {0x0010, "Break Detected"},        {0x0100, "Transmit Queue Full"}};
  QStringList out;
  for (const auto& [bit, text] : kTexts)
    if (errorBits & bit) out << QString::fromLatin1(text);
  return out;
}

// Derives the error bits by comparing the driver's running counts with those at the last clear.
// With parity at 3 then and 5 now, 0x0004 is set; clear makes 5 the new baseline, so two errors
// are reported as one. Without known counts the answer is 0.
uint32_t PolledSerialPort::lineErrors(bool clear) {
  if (!countsKnown_) return 0;
  SerialErrorCounts c;
  if (serialErrorCounts(fd_, c) != 1) return 0;
  const SerialErrorCounts& o = clearedCounts_;
  uint32_t bits = 0;
  if (c.bufferOverrun != o.bufferOverrun) bits |= 0x0001;
  if (c.overrun != o.overrun) bits |= 0x0002;
  if (c.parity != o.parity) bits |= 0x0004;
  if (c.frame != o.frame) bits |= 0x0008;
  if (c.brk != o.brk) bits |= 0x0010;
  if (clear) clearedCounts_ = c;
  return bits;
}

// Completes at once when errors have already been counted, else leaves the wait pending for
// PollEvent. Only a negative result from the count query throws; a device that merely has no
// counts stays pending without events.
void PolledSerialPort::StartEventWait() {
  if (ioPending_[kEvent]) return;
  if (fd_ < 0) RaiseNotOpen();
  eventResult_ = 0;
  SerialErrorCounts c;
  if (serialErrorCounts(fd_, c) < 0)
    throw SerialError(kEventFailed, kSource, QStringLiteral("Failure on Comm device event test operation"));
  if (lineErrors(false) == 0) {
    ioPending_[kEvent] = true;
    return;
  }
  eventResult_ = eventMask_;
  ProcessEventComplete();
}

void PolledSerialPort::PollEvent() {
  if (!ioPending_[kEvent]) {
    StartEventWait();
  } else if (lineErrors(false) != 0) {
    eventResult_ = eventMask_;
    ProcessEventComplete();
  }
}

void PolledSerialPort::ProcessEventComplete() {
  ioPending_[kEvent] = false;
  // Without an owner to tell, the device's errors stay as they are.
  if (eventResult_ == 0 || !Notify_) return;
  // The baseline moves on before the first text is handed over, so the same errors are not found
  // again by the next poll.
  for (const QString& text : lineErrorTexts(lineErrors(true))) {
    if (!Notify_) break;  // the owner closed the port meanwhile
    Notify_->CommEvent(text, *this);
  }
}

void PolledSerialPort::Poll() {
  PollWrite();
  PollRead();
  PollEvent();
}

}  // namespace vok
