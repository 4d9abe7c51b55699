#pragma once
// The start-up: the program-wide start values, the windows placed, and the
// choice between the start window and a file named on the command line.
#include <QString>
#include <QStringList>

#include "app/Program.h"

namespace vok {

enum class StartAction { ShowLunch, Opened, Exit };
struct StartResult {
  StartAction action = StartAction::ShowLunch;
  int exitCode = 0;
};

// Start values, speech settings, the sample board restored, the main window
// loaded (not shown) and placed at the top left, the sheet under it, the
// sheet's text metrics.
void lunchLoadStep(Program& p);
// The reading menu's marks and the "Speek!" label from talkLevel and
// talkOut.
void setReadingMarks(Program& p);
// Restores the sample scoring board from its packaged copy; errors ignored.
void copy000(Program& p);
// Opens the file named on the command line straight into the main window.
// The start window is never shown; a failure ends the program.
StartResult commandLineStart(Program& p, const QString& line);
// The whole start: load step, then the command line or the start window.
StartResult startUp(Program& p, const QStringList& args);

}  // namespace vok
