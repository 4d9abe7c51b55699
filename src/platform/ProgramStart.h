#pragma once
// Starting another program: always a process of its own with its arguments
// handed over one by one, never through a shell, so that no text of a file
// or a cell can change what runs. Tests record the starts instead.
#include <QString>
#include <QStringList>
#include <functional>

namespace vok {

// The running program's own executable.
QString ownProgramPath();

// Starts program detached with args; false when it could not be started.
bool startProgram(const QString& program, const QStringList& args);

// While set, startProgram calls the starter instead and answers what it
// answers; nullptr restores real starts.
void setProgramStarterForTest(std::function<bool(const QString&, const QStringList&)> starter);

}  // namespace vok
