/*
 * Finds the folder the program works in and takes path strings apart. chooseAppDir() settles on
 * the executable's folder or a per-user data folder, which copyMissingTree() fills from the
 * installed resources on each start that gets that far; resolveAgainst() then builds full names on
 * the result.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>
#include <string_view>

namespace vok {
namespace {

QString withSlash(QString dir) {
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

}  // namespace

void copyMissingTree(const QString& from, const QString& to, const WholeFileMaker& makeNew) {
  QDir src(from);
  QDir().mkpath(to);
  for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString target = to + "/" + fi.fileName();
    if (fi.isDir()) {
      copyMissingTree(fi.filePath(), target, makeNew);
      continue;
    }
    QFile in(fi.filePath());
    if (!in.open(QIODevice::ReadOnly)) continue;
    const std::unique_ptr<WholeFile> out = makeNew(target);
    if (out->error()) continue;  // there already, or no way to write it
    bool ok = true;
    while (ok && !in.atEnd()) {
      // An empty block before the end means the read failed, so the loop stops and the file is
      // never committed. An empty source skips the loop and is committed as an empty file.
      const QByteArray block = in.read(1 << 20);
      ok = !block.isEmpty() && out->append(std::string_view(block.constData(), static_cast<size_t>(block.size())));
    }
    if (ok) out->commit();
  }
}

QString chooseAppDir(const WholeFileMaker& makeNew) {
  QString exeDir = QCoreApplication::applicationDirPath();
  QFileInfo exeInfo(exeDir);
  // A build tree or a portable copy: resources stand beside the executable.
  if (QFileInfo::exists(exeDir + "/readme.txt") && exeInfo.isWritable()) return withSlash(exeDir);
  // A variable set to nothing counts as unset.
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
  QString dir = base + "/vokcalc";
  QString installed = exeDir + "/../share/vokcalc";
  if (QFileInfo::exists(installed)) copyMissingTree(installed, dir, makeNew);
  QDir().mkpath(dir);
  return withSlash(dir);
}

QString resolveAgainst(const QString& appDir, const QString& name) {
  if (name.startsWith('/')) return name;
  return withSlash(appDir) + name;
}

// With fileNameOf() it splits at the last slash: "/a/b.wav" gives "/a/" and "b.wav", "b.wav" gives
// "" and "b.wav".
QString folderOf(const QString& path) {
  int k = path.lastIndexOf('/');
  return k < 0 ? QString() : path.left(k + 1);
}

QString fileNameOf(const QString& path) {
  int k = path.lastIndexOf('/');
  return k < 0 ? path : path.mid(k + 1);
}

}  // namespace vok
