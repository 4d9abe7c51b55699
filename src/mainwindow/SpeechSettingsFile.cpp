#include "mainwindow/SpeechSettingsFile.h"

#include <QFile>
#include <QSaveFile>

namespace vok {
namespace {

int readOne(const QString& path, int maxValue) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  bool ok = false;
  long long v = parseSettingsValue(f.read(64), ok);
  if (!ok || v < 0 || v > maxValue) return 0;
  return static_cast<int>(v);
}

bool writeOne(const QString& path, long long value) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(settingsLine(value));
  return f.commit();
}

}  // namespace

QByteArray settingsLine(long long value) {
  QByteArray line;
  if (value >= 0) line += ' ';
  line += QByteArray::number(value);
  line += " \r\n";
  return line;
}

long long parseSettingsValue(const QByteArray& bytes, bool& ok) {
  ok = false;
  int i = 0;
  const int n = static_cast<int>(bytes.size());
  while (i < n && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
  int start = i;
  if (i < n && (bytes[i] == '-' || bytes[i] == '+')) ++i;
  int digits = i;
  while (i < n && bytes[i] >= '0' && bytes[i] <= '9' && i - digits < 18) ++i;
  if (i == digits) return 0;
  // The value ends at a blank, a comma or the line end.
  if (i < n && bytes[i] != ' ' && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n' &&
      bytes[i] != '\t')
    return 0;
  ok = true;
  return bytes.mid(start, i - start).toLongLong();
}

void readSpeechSettings(Program& p) {
  p.talkOut = readOne(p.appDir + QStringLiteral("mAgent"), 1);
  p.talkLevel = readOne(p.appDir + QStringLiteral("vokTalk"), 2);
}

bool writeSpeechSettings(Program& p) {
  bool a = writeOne(p.appDir + QStringLiteral("vokTalk"), p.talkLevel);
  bool b = writeOne(p.appDir + QStringLiteral("mAgent"), p.talkOut);
  return a && b;
}

}  // namespace vok
