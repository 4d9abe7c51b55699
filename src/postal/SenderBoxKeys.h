#pragma once
// What the sender boxes of both postcard windows speak as keys are released
// in them: F12 the caret's line, the vertical keys the whole text (or
// "空行"), Left and Right the character at the caret, Shift by itself the
// whole text, a selection made with Shift and an arrow the selected text.
#include "app/Program.h"

class QKeyEvent;
class QPlainTextEdit;

namespace vok {

// shiftSpeaks: the release of Shift speaks the box (not right after a
// describe key, whose description stands as the one announcement).
void senderBoxKeyUp(Program& p, QPlainTextEdit* box, QKeyEvent* e, bool shiftSpeaks);

}  // namespace vok
