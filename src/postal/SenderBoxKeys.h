#pragma once
// What the sender boxes of both postcard windows speak as keys are released
// in them: F12 the caret's line, the vertical keys the whole text (or
// "空行"), Left and Right the character at the caret, Shift by itself the
// whole text, a selection made with Shift and an arrow the selected text.
#include "app/Program.h"

class QKeyEvent;
class QPlainTextEdit;

namespace vok {

// shiftAlone: the last key pressed in the window was Shift itself (after
// Shift+Ctrl+A the release of Shift says nothing more).
void senderBoxKeyUp(Program& p, QPlainTextEdit* box, QKeyEvent* e, bool shiftAlone);

}  // namespace vok
