#pragma once
// Caret, selection and typing speech of text boxes. Positions and lengths
// are counted over CR LF line ends, as the rest of the system counts them;
// Qt's editors use LF, and one pair of helpers maps between the two.
#include <QString>
#include <Qt>
#include <optional>

#include "app/Program.h"

class QKeyEvent;
class QWidget;

namespace vok {

// A position in an LF text as the same position in its CR LF form, and back.
int crlfPos(const QString& lfText, int lfPos);
int lfPos(const QString& crlfText, int crlfPos);
// Every LF (and paragraph separator) as CR LF.
QString toCrLf(const QString& lfText);

// What a text box offers: text, caret (selection start), selection length
// and selected text, all in CR LF terms.
struct TextBoxState {
  QString text;
  int selStart = 0;
  int selLength = 0;
  QString selText;
};
// A line edit, plain text edit or rich text edit; nothing for other widgets.
std::optional<TextBoxState> readTextBox(QWidget* w);

// The platform key code of a Qt key (37 Left, 39 Right, 34 PageDown, 83 S,
// 123 F12, 16 Shift ...; 0 for keys without one) and the shift state
// (1 Shift, 2 Ctrl, 4 Alt).
int vbKeyCode(int qtKey);
int vbShift(Qt::KeyboardModifiers m);
// The same for a key event, as the key handlers see it: the keypad's digits
// are 96..105 apart from the row's 48..57, and the mask is exact for a
// modifier key itself: pressing Shift holds Shift (1), releasing it holds
// it no longer (Shift alone released: 0), likewise Ctrl and Alt.
int vbKeyCode(const QKeyEvent* e);
int vbShift(const QKeyEvent* e);

// The announcement of the caret's place in a CR LF text with the caret at
// p (characters before it).
QString caretLineText(const QString& crlfText, int p);

// The focused control of the active window when box is nullptr.
void talkChar(Program& p, QWidget* box = nullptr);
void talkCaretLine(Program& p, QWidget* box = nullptr);
// The key-up handler of single-line text boxes.
void talkCursor(Program& p, QWidget* box, int keyCode, int shift, const QString& description);

// The changed part of a box's text with its kind word (" 挿入", " 削除",
// " うわがき"; an insertion at the end has none). Equal texts give "".
QString chgText(const QString& oldText, const QString& newText);
// What one key typed or erased in a one-line box, as heard: chgText of the
// box's text before and after, a single character by its reading. A key
// that types over a selection (selStart, selLength of the text before) is
// heard as what it typed, not as the selection erased.
QString typedText(const QString& before, int selStart, int selLength, const QString& now);
// As chgText, then the bytes still free in the current item. newText is
// the main window's input box text after the change.
QString editSpeech(const Program& p, const QString& oldText, const QString& newText);

}  // namespace vok
