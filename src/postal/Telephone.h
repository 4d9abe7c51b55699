#pragma once
// The logic of the telephone window: which texts are telephone numbers,
// what may be dialled, the modem commands, the dialling settings file
// "vokTEL" and the serial device behind each port name.
#include <QByteArray>
#include <QString>

namespace vok {

struct Program;

// The digits of a telephone number, or "" when the text (taken half-width
// and trimmed) is not one: digits with "-" between groups, not leading; at
// least 6 digits; a mobile or IP number (050, 070, 080, 090) has 11, any
// other beginning with 0 has 10.
QString telNrChk(const QString& text);

// What the dial button may send: the box's text half-width, without its
// blanks and "-", holding only digits and the dial characters "*", "#" and
// ",". refusal says why not ("" when the number may be dialled).
struct DialNumber {
  QString number;
  QString refusal;
};
DialNumber dialNumber(const QString& boxText);

// "ATDT" (tone) or "ATDP" (pulse), the number, ";" and CR.
QByteArray dialCommand(bool tone, const QString& number);
inline const QByteArray kHangUpCommand = QByteArrayLiteral("ATH\r");

// The dialling settings: "TONE" or "PULSE", and "COM1" to "COM3".
struct TelSettings {
  QString telKind = QStringLiteral("TONE");
  QString telPort = QStringLiteral("COM2");
};
inline const QString kTelSettingsFile = QStringLiteral("vokTEL");
// The settings in a file's bytes: the first two values, each ending at a
// comma or a line end; anything else gives the defaults.
TelSettings parseTelSettings(const QByteArray& bytes);
// The settings of appDir's file; the defaults when it is missing.
TelSettings readTelSettings(const QString& appDir);
// Writes the file anew (two lines, CR LF) as a whole file
// (store/Rewrite.h, writeWholeFile): 0, or the errno of the failure.
int writeTelSettings(Program& p, const TelSettings& s);

// The serial device a port name stands for: the environment variable
// VOK_COM1 (VOK_COM2, VOK_COM3) when set, else /dev/ttyS0 (ttyS1, ttyS2).
QString serialDevicePath(const QString& port);

}  // namespace vok
