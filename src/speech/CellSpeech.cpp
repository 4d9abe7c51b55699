#include "speech/CellSpeech.h"

namespace vok {

// The cell and range readings come with the keyboard layer; until then the
// keys are quiet.
void talkCell(Program&) {}
void talkLine(Program&) {}

}  // namespace vok
