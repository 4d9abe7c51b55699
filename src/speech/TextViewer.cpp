#include "speech/TextViewer.h"

#include "platform/Beep.h"

namespace vok {

// The viewer window comes with the shared windows; until then a request is
// refused.
void showTextFile(Program&, const QString&, const QString&) { beep(); }

}  // namespace vok
