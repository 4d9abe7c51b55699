#include "mainwindow/SpeechSettingsFile.h"

#include <QFile>
#include <utility>

#include "platform/PlainFile.h"
#include "store/Rewrite.h"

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

// 0, or the errno of a failed write.
int writeOne(Program& p, const QString& path, long long value) {
  const QByteArray line = settingsLine(value);
  // A file that holds the line already is left as it is: nothing to lose,
  // and a shared program folder's file stays as it was.
  if (QByteArray held; readPlainFile(QFile::encodeName(path), held) && held == line) return 0;
  return writeWholeFile(p, path, line.toStdString());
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

QString writeSpeechSettings(Program& p) {
  QString told;
  for (const auto& [name, value] : {std::pair{QStringLiteral("vokTalk"), p.talkLevel},
                                    std::pair{QStringLiteral("mAgent"), p.talkOut}}) {
    const QString path = p.appDir + name;
    if (const int err = writeOne(p, path, value); err && told.isEmpty())
      told = QStringLiteral("読み上げの設定を ") + path + QStringLiteral(" に保存できませんでした。") +
             writeFailureCause(err, QString());
  }
  return told;
}

}  // namespace vok
