#pragma once
// The one speak routine and its guarded entry points.
#include <QString>
#include <optional>

#include "app/Program.h"
#include "app/SpeechOff.h"

class QWidget;

namespace vok {

// Speaks text through the chosen route (clipboard or speaking character).
// No guard; nothing happens at talkLevel 0. The text is left as spoken.
void talkMain(Program& p, QString& text);
inline void talkMain(Program& p, const QString& text) {
  QString t = text;
  talkMain(p, t);
}
// The suppression guard: passes when talkLevel <> 0 and more than
// talkInterval seconds have gone since lastTalkTime; passing sets it.
bool talkGuard(Program& p);
// Guarded: speaks text unchanged.
void talkTimed(Program& p, const QString& text);
// Saves the user's clipboard text before the system overwrites it.
void keepUserClip(Program& p);
// Puts text the user copied on the clipboard (cleared first); it becomes the
// user's own clipboard text. The confirmation is spoken only on the speaking
// character's route: on the clipboard route the screen reader reads the
// copied text itself, and an announcement there would replace it.
void copyToClipboard(Program& p, const QString& text, const QString& confirmation = QString());
// The user's own clipboard text: what the clipboard holds, unless that is
// the system's last announcement, which stands in for the text kept before.
QString userClipboardText(Program& p);
// The closing announcement.
void talkEnd(Program& p);
// Puts the last announcement back on the clipboard so the screen reader
// reads it again (Ctrl+R of the main window).
void talkRepeat(Program& p);

// The kind words by which a window asks for a description of its focused
// control; a text that contains one counts.
inline const QString kTextBoxWord = QStringLiteral("ﾃｷｽﾄﾎﾞｯｸｽ");
inline const QString kButtonWord = QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ");
inline const QString kCheckBoxWord = QStringLiteral("ﾁｪｯｸﾎﾞｯｸｽ");
inline const QString kOptionWord = QStringLiteral("ｵﾌﾟｼｮﾝﾎﾞﾀﾝ");
// A print run's end, as the user hears it.
inline const QString kPrintedWords = QStringLiteral("印刷終了しました");

// A caption as the user sees it: the access-key markers taken out ("印刷(&P)"
// is "印刷(P)", "&&" one "&").
QString shownCaption(const QString& caption);

// What a text box (or a list box) offers as its text; nothing for a
// control that holds none.
std::optional<QString> controlText(QWidget* w);

// How a window's speak procedure differs from the common one.
struct TalkSOptions {
  bool optionButtons = false;  // knows "ｵﾌﾟｼｮﾝﾎﾞﾀﾝ" (the reference and layout windows)
  bool trimTextBox = false;    // a text box's text trimmed and followed by a blank
  bool textBoxes = true;       // false: "ﾃｷｽﾄﾎﾞｯｸｽ" is not a kind word
};

// The text that describes the focused control for a kind word, or kind
// itself when it holds none; nothing when the control lacks the text,
// caption or value the kind asks for (or there is no control).
std::optional<QString> describeControl(const Program& p, QWidget* focus, const QString& kind,
                                       const TalkSOptions& o = {});
// Guarded; describes the focused control of the active window.
void talkActive(Program& p, const QString& kind);
// A window's own speak procedure: guarded; describes the focused control of
// window (nullptr: of the active window).
void talkS(Program& p, QWidget* window, const QString& kind, const TalkSOptions& o = {});

// The speed announcements of the main window, one step further each call.
void speedCycle(Program& p);

// The reading menu of the main window. Each handler updates
// Program::readingMenu and calls the showReadingMenu hook.
void mnuDTKN_Click(Program& p);
void mnuDTKEX_Click(Program& p);
void mnuDTKOFF_Click(Program& p);
void mnuJY_Click(Program& p);
void mnuINH_Click(Program& p);
// The hidden entry that switches the speaking character route on and off.
void mnuAGENT_Click(Program& p);


}  // namespace vok
