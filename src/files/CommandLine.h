#pragma once
// The data file named on the command line.
#include <QString>
#include <QStringList>

namespace vok {

// The command line as one text: the arguments after the program's name,
// joined by blanks (a path with blanks that a shell split comes back whole).
QString commandLineText(const QStringList& args);

struct CommandLinePath {
  bool ok = false;
  QString path;  // the data file, absolute
  QString text;  // the command line as far as it was transformed (the title
                 // of the error message)
};

// Blanks cut from both ends, one pair of surrounding double quotes removed;
// a path that does not start with "/" is taken relative to folder (the
// current folder at the start, where a shell names the file) once, after
// its leading "\" are cut. A lone double quote is not a command line.
CommandLinePath resolveCommandLine(const QString& folder, const QString& line);

}  // namespace vok
