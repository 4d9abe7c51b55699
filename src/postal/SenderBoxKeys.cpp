/*
 * Chooses what a sender box says when a key is released, from the key, the modifiers still held,
 * the text and the selection. At most one branch speaks per release.
 */
#include "postal/SenderBoxKeys.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/TextHelpers.h"

namespace vok {

void senderBoxKeyUp(Program& p, QPlainTextEdit* box, QKeyEvent* e, bool shiftSpeaks) {
  const int code = vbKeyCode(e);
  const int shift = vbShift(e);
  const QString text = box->toPlainText();
  const QString selected = box->textCursor().selectedText();
  if (code == 123 && shift == 0) {
    talkCaretLine(p, box);
  } else if ((code == 38 || code == 40 || code == 33 || code == 34) && shift == 0) {
    talkMain(p, (trimHalfBlanks(text).isEmpty() ? QStringLiteral("空行") : text) + p.clipSuffix);
  } else if ((code == 37 || code == 39) && shift == 0) {
    // The character is spoken only if the guard agrees.
    if (talkGuard(p)) talkChar(p, box);
  } else if (code == 16 && shift == 0 && shiftSpeaks) {
    talkTimed(p, text);
  } else if (code >= 37 && code <= 40 && shift == 1 && !selected.isEmpty() && !trimHalfBlanks(text).isEmpty()) {
    // The selection is spoken only when the box holds more than blanks, followed by the words that
    // say it is selected.
    talkTimed(p, selected + p.talkKuten + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."));
  } else if (code == 34 && shift == 2 && !selected.isEmpty()) {
    talkTimed(p, text);
  }
}

}  // namespace vok
