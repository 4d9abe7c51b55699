#pragma once
// Starting another program: always a process of its own with its arguments
// handed over one by one, never through a shell, so that no text of a file
// or a cell can change what runs. The start is the program's outside's
// (Outside.h), so tests record the starts instead.
#include <QString>
#include <QStringList>

namespace vok {

// The running program's own executable.
QString ownProgramPath();

// Starts program detached with args; false when it could not be started.
bool startProgram(const QString& program, const QStringList& args);

// Ends the event loop with code (the program's end).
void quitProgram(int code);

}  // namespace vok
