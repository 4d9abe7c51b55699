#include "platform/SerialSettings.h"

#include <algorithm>

#include "platform/Codec.h"
#include "platform/PolledSerialPort.h"
#include "platform/SerialLine.h"

namespace vok {
namespace {

// The source every refusal carries, the name the user's error log and the
// help texts know the settings record by.
const QString kSettingsSource = QStringLiteral("dwDCB");

}  // namespace

SerialSettings::SerialSettings() {
  setfParity(false);
  setfOutxCtsFlow(true);
  setfOutxDsrFlow(true);
  setfDtrControl(1);
  setfDsrSensitivity(true);
  setfTXContinueOnXoff(true);
  setfOutX(true);
  setfInX(true);
  setfErrorChar(true);
  setfNull(true);
  setfRtsControl(1);
  setfAbortOnError(true);
  rec_.XonLim = 100;
  rec_.XoffLim = 2048 - 100;
  rec_.ByteSize = 8;
  rec_.Parity = 0;
  rec_.StopBits = 0;
  rec_.XonChar = 17;
  rec_.XoffChar = 19;
  rec_.ErrorChar = '~';
  rec_.EofChar = 26;
  rec_.EvtChar = 255;
  rec_.BaudRate = 2400;
}

void SerialSettings::refuse(const char* description) {
  throw SerialError(kInvalidSetting, kSettingsSource, QString::fromLatin1(description));
}

void SerialSettings::setBaudRate(int32_t vNewValue) {
  static const int32_t kRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                   19200, 38400, 56000, 57600, 115200, 128000, 256000};
  if (std::find(std::begin(kRates), std::end(kRates), vNewValue) == std::end(kRates)) refuse("Invalid baud rate");
  rec_.BaudRate = static_cast<uint32_t>(vNewValue);
}

void SerialSettings::setfDtrControl(int16_t vNewValue) {
  if (vNewValue < 0 || vNewValue > 2) refuse("Invalid fDtrControl setting");
  rec_.flags = (rec_.flags & ~0x30u) | (static_cast<uint32_t>(vNewValue) << 4);
}

void SerialSettings::setfRtsControl(int16_t vNewValue) {
  if (vNewValue < 0 || vNewValue > 3) refuse("Invalid fRtsControl setting");
  rec_.flags = (rec_.flags & ~0x3000u) | (static_cast<uint32_t>(vNewValue) << 12);
}

void SerialSettings::setByteSize(uint8_t vNewValue) {
  if (vNewValue < 4 || vNewValue > 8) refuse("Invalid Byte size setting");
  rec_.ByteSize = vNewValue;
}

void SerialSettings::setParity(uint8_t vNewValue) {
  if (vNewValue > 4) refuse("Invalid Parity setting");
  rec_.Parity = vNewValue;
}

void SerialSettings::setStopBits(uint8_t vNewValue) {
  if (vNewValue > 4) refuse("Invalid Stop bits");
  rec_.StopBits = vNewValue;
}

QString SerialSettings::charText(uint8_t code) {
  const char c = static_cast<char>(code);
  return sjisToText(std::string_view(&c, 1));
}

uint8_t SerialSettings::charCode(const QString& text) {
  if (text.isEmpty())
    throw SerialError(kInvalidArgument, kSettingsSource,
                      QStringLiteral("Invalid procedure call or argument"));
  const QString first = text.left(text.at(0).isHighSurrogate() ? 2 : 1);
  const Bytes b = textToSjis(first);
  // A character without a one-byte code (a double-byte one, or one the code
  // page lacks and would write as "?") does not fit the byte.
  if (b.size() != 1 || sjisToText(b) != first)
    throw SerialError(kOverflow, kSettingsSource, QStringLiteral("Overflow"));
  return static_cast<uint8_t>(b[0]);
}

bool SerialSettings::GetCommState(const PolledSerialPort& Comm) {
  if (Comm.hCommDev() == 0) return false;
  SerialLineSettings s;
  if (!serialGetLine(Comm.descriptor(), s)) return false;
  // What termios carries is read; the rest of the record (limits, event
  // characters, DTR) has no counterpart on the device and stays.
  rec_.BaudRate = s.baud;
  rec_.ByteSize = static_cast<uint8_t>(s.dataBits);
  rec_.Parity = static_cast<uint8_t>(s.parity);
  rec_.StopBits = s.twoStopBits ? 2 : 0;
  setfParity(s.parityCheck);
  setfOutxCtsFlow(s.hardwareFlow);
  if (s.hardwareFlow)
    setfRtsControl(2);
  else if (fRtsControl() == 2)
    setfRtsControl(1);
  setfOutX(s.xonXoffOut);
  setfInX(s.xonXoffIn);
  rec_.XonChar = s.xonChar;
  rec_.XoffChar = s.xoffChar;
  return true;
}

bool SerialSettings::SetCommState(const PolledSerialPort& Comm) {
  if (Comm.hCommDev() == 0) return false;
  SerialLineSettings s;
  s.baud = rec_.BaudRate;
  s.dataBits = rec_.ByteSize;
  s.parity = rec_.Parity;
  // One and a half stop bits (code 1) is what two give on a line of five
  // data bits; the codes beyond two have no termios form.
  if (rec_.StopBits > 2) return false;
  s.twoStopBits = rec_.StopBits != 0;
  s.parityCheck = fParity();
  s.hardwareFlow = fOutxCtsFlow() || fRtsControl() == 2;
  s.xonXoffOut = fOutX();
  s.xonXoffIn = fInX();
  s.xonChar = rec_.XonChar;
  s.xoffChar = rec_.XoffChar;
  const int fd = Comm.descriptor();
  if (!serialSetLine(fd, s)) return false;
  // Devices without modem lines (a pseudo-terminal) take the line settings
  // all the same.
  serialSetDtr(fd, fDtrControl() != 0);
  if (fRtsControl() != 2) serialSetRts(fd, fRtsControl() != 0);
  return true;
}

}  // namespace vok
