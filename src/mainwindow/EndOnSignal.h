#pragma once
// The end of the program when the system asks for it (logout, shutdown,
// kill): the same end as the exit command, so that the record the cursor
// stands on and the settings files are written.
#include "app/Program.h"

namespace vok {

// Connects the system's end requests (platform/TermSignals.h) to
// endOnRequest.
void endOnTermSignals(Program& p);
// Closes the main window as the exit command does. A whole-file operation
// under way is asked to stop first (as its stop button does) and the end
// follows when it has returned.
void endOnRequest(Program& p);

}  // namespace vok
