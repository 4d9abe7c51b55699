#include "TestSupport.h"

#include <QFile>

#include "platform/Codec.h"

namespace vok::test {

TestProgram::TestProgram() {
  p.appDir = dir.path() + "/";
  p.ui.msgOK = [this](const QString& t, const QString& ti) { messages.emplace_back(t, ti); };
}

std::string readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

void writeBytes(const QString& path, const std::string& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string sj(const char* utf8) { return textToSjis(QString::fromUtf8(utf8)); }

}  // namespace vok::test
