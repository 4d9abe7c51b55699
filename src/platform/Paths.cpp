#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vok {
namespace {

QString withSlash(QString dir) {
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

void copyTree(const QString& from, const QString& to) {
  QDir src(from);
  QDir().mkpath(to);
  for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    QString target = to + "/" + fi.fileName();
    if (fi.isDir())
      copyTree(fi.filePath(), target);
    else if (!QFileInfo::exists(target))
      QFile::copy(fi.filePath(), target);
  }
}

}  // namespace

QString chooseAppDir() {
  QString exeDir = QCoreApplication::applicationDirPath();
  QFileInfo exeInfo(exeDir);
  // A build tree or a portable copy: resources stand beside the executable.
  if (QFileInfo::exists(exeDir + "/readme.txt") && exeInfo.isWritable()) return withSlash(exeDir);
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
  QString dir = base + "/vokcalc";
  QString installed = exeDir + "/../share/vokcalc";
  if (QFileInfo::exists(installed)) copyTree(installed, dir);
  QDir().mkpath(dir);
  return withSlash(dir);
}

QString resolveAgainst(const QString& appDir, const QString& name) {
  if (name.startsWith('/')) return name;
  return withSlash(appDir) + name;
}

QString folderOf(const QString& path) {
  int k = path.lastIndexOf('/');
  return k < 0 ? QString() : path.left(k + 1);
}

QString fileNameOf(const QString& path) {
  int k = path.lastIndexOf('/');
  return k < 0 ? path : path.mid(k + 1);
}

}  // namespace vok
