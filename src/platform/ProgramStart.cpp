/*
 * Passes program starts and the quit code to the object outside() returns, and asks Qt for the
 * executable's path.
 */
#include "platform/ProgramStart.h"

#include <QCoreApplication>

#include "platform/Outside.h"

namespace vok {

QString ownProgramPath() { return QCoreApplication::applicationFilePath(); }

bool startProgram(const QString& program, const QStringList& args) { return outside().startProgram(program, args); }

void quitProgram(int code) { outside().quit(code); }

}  // namespace vok
