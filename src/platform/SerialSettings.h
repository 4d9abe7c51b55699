#pragma once
// The settings record of a serial device, laid out as the comm functions'
// device control block (28 bytes), each setting a property with a range
// check; read from and applied to an open port through termios.
#include <QString>
#include <cstdint>
#include <stdexcept>

namespace vok {

class PolledSerialPort;

// An error raised by the serial classes: a number (the object-error base
// 0x80040000 plus the class's offset), the raising class and a description.
class SerialError : public std::runtime_error {
 public:
  SerialError(uint32_t number, const QString& source, const QString& description)
      : std::runtime_error(description.toStdString()), number_(number), source_(source), description_(description) {}
  uint32_t number() const { return number_; }
  const QString& source() const { return source_; }
  const QString& description() const { return description_; }

 private:
  uint32_t number_;
  QString source_;
  QString description_;
};

inline constexpr uint32_t kObjectErrorBase = 0x80040000u;

class SerialSettings {
 public:
  // Every refused value raises this number.
  static constexpr uint32_t kInvalidSetting = kObjectErrorBase + 31000;
  // A character property given no character, or one wider than a byte.
  static constexpr uint32_t kInvalidArgument = 5;
  static constexpr uint32_t kOverflow = 6;

  SerialSettings();

  int32_t BaudRate() const { return static_cast<int32_t>(rec_.BaudRate); }
  void setBaudRate(int32_t vNewValue);
  bool fParity() const { return flag(0x0002); }
  void setfParity(bool vNewValue) { setFlag(0x0002, vNewValue); }
  bool fOutxCtsFlow() const { return flag(0x0004); }
  void setfOutxCtsFlow(bool vNewValue) { setFlag(0x0004, vNewValue); }
  bool fOutxDsrFlow() const { return flag(0x0008); }
  void setfOutxDsrFlow(bool vNewValue) { setFlag(0x0008, vNewValue); }
  int16_t fDtrControl() const { return static_cast<int16_t>((rec_.flags & 0x30) >> 4); }
  void setfDtrControl(int16_t vNewValue);
  bool fDsrSensitivity() const { return flag(0x0040); }
  void setfDsrSensitivity(bool vNewValue) { setFlag(0x0040, vNewValue); }
  bool fTXContinueOnXoff() const { return flag(0x0080); }
  void setfTXContinueOnXoff(bool vNewValue) { setFlag(0x0080, vNewValue); }
  bool fOutX() const { return flag(0x0100); }
  void setfOutX(bool vNewValue) { setFlag(0x0100, vNewValue); }
  bool fInX() const { return flag(0x0200); }
  void setfInX(bool vNewValue) { setFlag(0x0200, vNewValue); }
  bool fErrorChar() const { return flag(0x0400); }
  void setfErrorChar(bool vNewValue) { setFlag(0x0400, vNewValue); }
  bool fNull() const { return flag(0x0800); }
  void setfNull(bool vNewValue) { setFlag(0x0800, vNewValue); }
  int16_t fRtsControl() const { return static_cast<int16_t>((rec_.flags & 0x3000) >> 12); }
  void setfRtsControl(int16_t vNewValue);
  bool fAbortOnError() const { return flag(0x4000); }
  void setfAbortOnError(bool vNewValue) { setFlag(0x4000, vNewValue); }
  int16_t XonLim() const { return static_cast<int16_t>(rec_.XonLim); }
  void setXonLim(int16_t vNewValue) { rec_.XonLim = static_cast<uint16_t>(vNewValue); }
  int16_t XoffLim() const { return static_cast<int16_t>(rec_.XoffLim); }
  void setXoffLim(int16_t vNewValue) { rec_.XoffLim = static_cast<uint16_t>(vNewValue); }
  uint8_t ByteSize() const { return rec_.ByteSize; }
  void setByteSize(uint8_t vNewValue);
  uint8_t Parity() const { return rec_.Parity; }
  void setParity(uint8_t vNewValue);
  uint8_t StopBits() const { return rec_.StopBits; }
  void setStopBits(uint8_t vNewValue);
  QString XonChar() const { return charText(rec_.XonChar); }
  void setXonChar(const QString& vNewValue) { rec_.XonChar = charCode(vNewValue); }
  QString XoffChar() const { return charText(rec_.XoffChar); }
  void setXoffChar(const QString& vNewValue) { rec_.XoffChar = charCode(vNewValue); }
  QString ErrorChar() const { return charText(rec_.ErrorChar); }
  void setErrorChar(const QString& vNewValue) { rec_.ErrorChar = charCode(vNewValue); }
  QString EofChar() const { return charText(rec_.EofChar); }
  void setEofChar(const QString& vNewValue) { rec_.EofChar = charCode(vNewValue); }
  QString EvtChar() const { return charText(rec_.EvtChar); }
  void setEvtChar(const QString& vNewValue) { rec_.EvtChar = charCode(vNewValue); }

  // Reads the open device's settings into the record; false (the record
  // untouched) when the port holds no device or the device cannot tell.
  bool GetCommState(const PolledSerialPort& Comm);
  // Applies the record to the open device; false when the port holds no
  // device or the device refuses a setting.
  bool SetCommState(const PolledSerialPort& Comm);

  // The raw record, as the comm functions lay it out.
  struct Record {
    uint32_t DCBlength = 28;
    uint32_t BaudRate = 0;
    uint32_t flags = 0;
    uint16_t wReserved = 0;
    uint16_t XonLim = 0;
    uint16_t XoffLim = 0;
    uint8_t ByteSize = 0;
    uint8_t Parity = 0;
    uint8_t StopBits = 0;
    uint8_t XonChar = 0;
    uint8_t XoffChar = 0;
    uint8_t ErrorChar = 0;
    uint8_t EofChar = 0;
    uint8_t EvtChar = 0;
    uint16_t wReserved1 = 0;
  };
  static_assert(sizeof(Record) == 28);
  const Record& record() const { return rec_; }
  uint32_t flags() const { return rec_.flags; }

 private:
  bool flag(uint32_t bit) const { return (rec_.flags & bit) != 0; }
  void setFlag(uint32_t bit, bool on) { rec_.flags = (rec_.flags & ~bit) | (on ? bit : 0); }
  [[noreturn]] static void refuse(const char* description);
  static QString charText(uint8_t code);
  static uint8_t charCode(const QString& text);

  Record rec_;
};

}  // namespace vok
