#pragma once
// What the horizontal and the vertical postcard window share: their one
// instance per program, the controls they are built of, the print range,
// the print button's checks and run, the keys and the speech of their
// buttons, options and check box, the font preview and the help sentences.
#include <QString>
#include <functional>
#include <initializer_list>

#include "app/Program.h"
#include "postal/HorizontalPostcard.h"

class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vok {

// What a window keeps as its last key once a describe key (Shift+Ctrl+A,
// Shift+PageDown, Shift+Ctrl+S) has spoken: the release of Shift that
// follows says nothing more.
constexpr int kWindowDescribed = -1;

// Controls at their places (pixels), named as the design names them.
QLineEdit* postcardTextBox(QWidget* parent, const char* name, int x, int y, int w);
// A sender box: one line, Tab moves on.
QPlainTextEdit* postcardSenderBox(QWidget* parent, const char* name, int x, int y, int w);
QPushButton* postcardButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w);
QRadioButton* postcardOption(QWidget* parent, const char* name, const QString& text, int x, int y);
QLabel* postcardLabel(QWidget* parent, const QString& text, int x, int y, int w);
// The drawing of the card: its caption and the addressee's seven code boxes.
QFrame* postcardPicture(QWidget* parent, int x, int y, int height);

// The marked records, or the whole file, as the window loads.
void postcardPrintRange(const Program& p, int64_t& first, int64_t& last);

// The help sentences both windows speak after their own.
QString postcardHelp();
// The description of sender address line 1, 2 or 3.
QString senderLineDescription(int line);

// "オン" or "オフ", the caption and the kind word.
void speakPostcardOption(Program& p, QWidget* window, QRadioButton* o);
// The describe keys (and the focus) of the buttons, the check box and the
// options; false for other controls.
bool describePostcardControl(Program& p, QWidget* window, QWidget* w, QPushButton* print, QPushButton* save,
                             const QString& nextRecord);
// The preview labels in the face that prints the chosen font ("既定": 明朝).
void previewFont(const QString& comboText, std::initializer_list<QLabel*> labels);

// Esc cancels; Enter presses a button, toggles the check box, and in a
// sender box beeps unless lineBreak allows it. True when the key is taken.
bool postcardKey(QWidget* w, QKeyEvent* e, QPushButton* cancel, QCheckBox* check, bool lineBreak);

// The print button: refused while a run is under way; the current record
// saved; the checks (a failure beeps, says its message when it has one and
// puts the focus on its box); then the run, and after a card of one-card
// mode the focus back on the button.
struct PrintCheck {
  QWidget* box = nullptr;  // none: passed
  QString text, title;
};
PostcardRunEnd pressPrint(Program& p, bool& running, QPushButton* print, const std::function<PrintCheck()>& check,
                          const std::function<PostcardRunEnd()>& run);

}  // namespace vok
