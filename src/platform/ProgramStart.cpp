#include "platform/ProgramStart.h"

#include <QCoreApplication>
#include <QProcess>

namespace vok {
namespace {
std::function<bool(const QString&, const QStringList&)>& starter() {
  static std::function<bool(const QString&, const QStringList&)> s;
  return s;
}
}  // namespace

QString ownProgramPath() { return QCoreApplication::applicationFilePath(); }

bool startProgram(const QString& program, const QStringList& args) {
  if (starter()) return starter()(program, args);
  return QProcess::startDetached(program, args);
}

void setProgramStarterForTest(std::function<bool(const QString&, const QStringList&)> s) { starter() = std::move(s); }

}  // namespace vok
