#pragma once
// A launcher on the user's desktop: a desktop entry file that starts a
// program with its arguments, each quoted as the desktop entry format asks,
// so that any file name (blanks, quotes, "%", "$", "\") comes through as it
// is.
#include <QString>
#include <QStringList>

namespace vok {

// The user's desktop folder: XDG_DESKTOP_DIR of the user-dirs file, else
// ~/Desktop (or the test's folder).
QString desktopFolder();
// Tests put launchers into a folder of their own; "" restores the desktop.
void setDesktopFolderForTest(const QString& folder);

// The Exec value for program and args: every word quoted and escaped.
QString desktopExecLine(const QString& program, const QStringList& args);
// The whole desktop entry.
QString desktopEntryText(const QString& name, const QString& program, const QStringList& args);

// The launcher folder/<name>.desktop, the folder made where it is
// missing; "" for a name that names no file in it.
QString desktopLauncherPath(const QString& folder, const QString& name);

}  // namespace vok
