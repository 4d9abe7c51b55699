/*
 * Checks telephone numbers, builds the modem's dial command, and keeps the dialling kind and port
 * in a small settings file. What dialNumber accepts is limited to characters that dialCommand can
 * send as Latin-1.
 */
#include "postal/Telephone.h"

#include <QFile>

#include "platform/Codec.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

// Returns the bare digits, or an empty string when the number is refused. Full-width characters
// are narrowed first, and hyphens are dropped except at the start, where one refuses the number.
// "03-1234-5678" gives ten digits and passes; a number without a leading 0 needs only six.
QString telNrChk(const QString& text) {
  const QString t = toHankaku(text).trimmed();
  QString digits;
  for (int i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (c == u'-') {
      if (i == 0) return {};
    } else if (c >= u'0' && c <= u'9') {
      digits += c;
    } else {
      return {};
    }
  }
  if (digits.size() < 6) return {};
  if (!digits.startsWith(u'0')) return digits;
  static const QString kElevenDigits[] = {QStringLiteral("050"), QStringLiteral("070"), QStringLiteral("080"),
                                          QStringLiteral("090")};
  // A matching prefix settles the answer here, so a ten-digit number starting with 090 is refused
  // and never reaches the test below.
  for (const QString& prefix : kElevenDigits)
    if (digits.startsWith(prefix)) return digits.size() == 11 ? digits : QString();
  return digits.size() == 10 ? digits : QString();
}

DialNumber dialNumber(const QString& boxText) {
  DialNumber d;
  const QString t = toHankaku(boxText);
  for (const QChar c : t) {
    if (c == u' ' || c == u'-') continue;
    if ((c >= u'0' && c <= u'9') || c == u'*' || c == u'#' || c == u',') {
      d.number += c;
    } else {
      // Clearing what was collected keeps the rule that a result has either a number or a refusal,
      // not both.
      d.number.clear();
      d.refusal = QStringLiteral("電話番号に使えない文字があるので、ダイアルしません。");
      return d;
    }
  }
  if (d.number.isEmpty()) d.refusal = QStringLiteral("電話番号がないので、ダイアルしません。");
  return d;
}

QByteArray dialCommand(bool tone, const QString& number) {
  // The semicolon returns the modem to command mode after dialling, and the carriage return ends
  // the command.
  return (tone ? QByteArrayLiteral("ATDT") : QByteArrayLiteral("ATDP")) + number.toLatin1() + ";\r";
}

TelSettings parseTelSettings(const QByteArray& bytes) {
  // Values as a sequential read gives them: leading blanks skipped, a
  // quoted value taken whole, an unquoted one up to a comma or the line end.
  int i = 0;
  const int n = static_cast<int>(bytes.size());
  // Each call takes one value and the comma or line end after it: "TONE",COM1 and the same two
  // values on separate lines read alike. False means the bytes are used up.
  auto next = [&](QString& out) {
    while (i < n && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
    if (i >= n) return false;
    int start = i, end;
    if (bytes[i] == '"') {
      start = ++i;
      while (i < n && bytes[i] != '"') ++i;
      end = i;
      while (i < n && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n') ++i;
    } else {
      while (i < n && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n') ++i;
      end = i;
      while (end > start && (bytes[end - 1] == ' ' || bytes[end - 1] == '\t')) --end;
    }
    if (i < n && bytes[i] == ',') {
      ++i;
    } else {
      if (i < n && bytes[i] == '\r') ++i;
      if (i < n && bytes[i] == '\n') ++i;
    }
    out = sjisToText(std::string_view(bytes.constData() + start, static_cast<size_t>(end - start)));
    return true;
  };
  TelSettings s;
  QString kind, port;
  if (!next(kind) || (kind != QLatin1String("TONE") && kind != QLatin1String("PULSE"))) return s;
  if (!next(port) || (port != QLatin1String("COM1") && port != QLatin1String("COM2") && port != QLatin1String("COM3")))
    return s;
  // Set only once both values have passed, so a bad port does not leave a kind without its port.
  s.telKind = kind;
  s.telPort = port;
  return s;
}

TelSettings readTelSettings(const QString& appDir) {
  QFile f(appDir + kTelSettingsFile);
  if (!f.open(QIODevice::ReadOnly)) return {};
  // Two short lines are all it holds.
  return parseTelSettings(f.read(4096));
}

int writeTelSettings(Program& p, const TelSettings& s) {
  const QByteArray lines = s.telKind.toLatin1() + "\r\n" + s.telPort.toLatin1() + "\r\n";
  return writeWholeFile(p, p.appDir + kTelSettingsFile, lines.toStdString());
}

QString serialDevicePath(const QString& port) {
  const int n = port.right(1).toInt();  // COM1 to COM3
  // An environment variable such as VOK_COM2 overrides the device; otherwise COM2 becomes
  // /dev/ttyS1, as Linux counts from 0.
  const QByteArray set = qgetenv(("VOK_COM" + QByteArray::number(n)).constData());
  if (!set.isEmpty()) return QFile::decodeName(set);
  return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

}  // namespace vok
