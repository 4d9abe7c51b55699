#include "platform/DesktopLauncher.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace vok {
namespace {

QString& testFolder() {
  static QString f;
  return f;
}

// The escapes of a string value: backslash, line ends and tabs.
QString escapeValue(const QString& v) {
  QString out;
  for (QChar c : v) {
    if (c == u'\\')
      out += QStringLiteral("\\\\");
    else if (c == u'\n')
      out += QStringLiteral("\\n");
    else if (c == u'\r')
      out += QStringLiteral("\\r");
    else if (c == u'\t')
      out += QStringLiteral("\\t");
    else
      out += c;
  }
  // A leading blank would be dropped by readers.
  if (out.startsWith(u' ')) out.replace(0, 1, QStringLiteral("\\s"));
  return out;
}

// One argument of Exec: in double quotes, with ", `, $ and \ escaped by a
// backslash and % doubled (a lone % would be a field code).
QString quoteArg(const QString& a) {
  QString out(u'"');
  for (QChar c : a) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') out += u'\\';
    if (c == u'%') out += u'%';
    out += c;
  }
  out += u'"';
  return out;
}

// The user-dirs file's desktop entry, "" when it has none.
QString userDirsDesktop() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  QFile f(config + QStringLiteral("/user-dirs.dirs"));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (!line.startsWith(QStringLiteral("XDG_DESKTOP_DIR="))) continue;
    QString v = line.mid(16).trimmed();
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
    if (v.startsWith(QStringLiteral("$HOME"))) v = QDir::homePath() + v.mid(5);
    if (!v.startsWith(u'/')) return {};
    return v;
  }
  return {};
}

}  // namespace

QString desktopFolder() {
  if (!testFolder().isEmpty()) return testFolder();
  const QString d = userDirsDesktop();
  return d.isEmpty() ? QDir::homePath() + QStringLiteral("/Desktop") : d;
}

void setDesktopFolderForTest(const QString& folder) { testFolder() = folder; }

QString desktopExecLine(const QString& program, const QStringList& args) {
  QStringList words{quoteArg(program)};
  for (const QString& a : args) words << quoteArg(a);
  return escapeValue(words.join(u' '));
}

QString desktopEntryText(const QString& name, const QString& program, const QStringList& args) {
  return QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=") + escapeValue(name) +
         QStringLiteral("\nExec=") + desktopExecLine(program, args) + QStringLiteral("\nTerminal=false\n");
}

QString desktopLauncherPath(const QString& folder, const QString& name) {
  if (folder.isEmpty() || name.isEmpty() || name.contains(u'/')) return {};
  // A folder that cannot be made is said by the write into it.
  QDir().mkpath(folder);
  QString path = folder;
  if (!path.endsWith(u'/')) path += u'/';
  return path + name + QStringLiteral(".desktop");
}

}  // namespace vok
