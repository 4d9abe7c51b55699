#pragma once
// What makes a window speak, attached to any window: the window-description
// key (Shift+Ctrl+A), the cell keys (Alt+N, Alt+M), the describe keys of a
// control (Shift+PageDown, Shift+Ctrl+S), the announcement of a control
// once each time it gets the focus, the first-activation announcement and
// the return to the window after another window of the program went.
// Enter presses the focused command button, in dialogs and windows alike;
// the arrows move through a set of options. A key's release reaches the
// window's controls only where the key was pressed and struck for itself.
// A window sets the hooks it needs and keeps only its texts.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "app/Program.h"

class QKeyEvent;
class QWidget;

namespace vok {

// True for Shift+PageDown and Shift+Ctrl+S.
bool isDescribeKey(const QKeyEvent* e);
// True for Shift+Ctrl+A.
bool isWindowDescribeKey(const QKeyEvent* e);

class SpeakingWindow : public QObject {
  Q_OBJECT
 public:
  SpeakingWindow(Program& p, QWidget* window);

  // Watches a control (its keys and focus); watchAll watches every child
  // that can take the focus.
  void watch(QWidget* control);
  void watchAll();

  // Shift+Ctrl+A anywhere in the window.
  std::function<void()> describeWindow;
  // A watched control got the focus (once per focus; held back until the
  // window's first activation has been announced, also when that
  // activation gives the focus).
  std::function<void(QWidget*)> focused;
  // A describe key released on a watched control.
  std::function<void(QWidget*)> describeControl;
  // The first activation of the window.
  std::function<void()> firstActivation;
  // The window is back after a window of the program over it went, and
  // nothing has been said since: the control the focus came back to is
  // said, by these words of the window's (they must only speak), else by
  // the control's kind and content.
  std::function<void(QWidget*)> returned;
  // The program hides the window: a farewell said here (a cancellation)
  // comes before the window the user goes back to speaks.
  std::function<void()> closing;
  // A key press seen before the control; true when taken.
  std::function<bool(QWidget*, QKeyEvent*)> keyPress;
  // A key release on a watched control (after the describe keys).
  std::function<void(QWidget*, QKeyEvent*)> keyRelease;
  // Whether Alt+N and Alt+M speak the cell and the record.
  bool cellKeys = true;
  // The first activation's announcement names the control that has the
  // focus then: that focus is not announced again on its own (one action,
  // one announcement).
  bool openingNamesFocus = false;
  // The window acts on the release of every key itself (it hands the
  // focus on when any key comes up): no release is held back from it.
  bool everyRelease = false;

  // The first activation says the window's caption and the control that
  // has the focus then, as one announcement. words, when it gives a text,
  // names a control in the window's own words; else its kind and content
  // are said as Tab says them. lead, when given, is said in place of the
  // caption (a window whose opening sentence says more than its name).
  void sayOpening(std::function<QString(QWidget*)> words = {}, std::function<QString()> lead = {});
  // What the window's name is in its words (its title by default): a box
  // back from elsewhere says which box it is by it, with its control.
  void nameInWords(std::function<QString()> lead) { openingLead_ = std::move(lead); }
  // The words of the window's opening, as made now.
  QString openingText() const;

  // Words of where the keyboard is in the window (its opening, what it
  // says as it takes the keyboard): said once the speech interval allows
  // and while the keyboard is in the window, made then, in place of the
  // window's return or a control's own words (DueWords.h). Newer words
  // replace what was still due.
  void sayPlace(std::function<void()> words);
  // The same for the control that has the window's focus now (the cell or
  // the control reached): nothing once the focus has left it.
  void sayControl(std::function<void()> words);
  // A run's words (its progress, a result, a refusal): said in order with
  // every other run's, none dropped for another; nothing once the window
  // has gone, or `still` (when given) no longer holds.
  void sayResult(std::function<void()> say, std::function<bool()> still = {});

  // Tells where the keyboard is, at f in the window: the words due for it,
  // else (when quiet: nothing else said since they were due) the return or
  // the Tab stop still untold, once for each arrival.
  void tellPlace(QWidget* f, bool quiet);

  // Esc, alone, anywhere in the window runs close (a window without a
  // cancel button that Esc would press). Sets keyPress.
  void escCloses(std::function<void()> close);

  // The window is unloaded: its next activation is a first one again and
  // the next focus is announced anew. Called while the window is still
  // shown, the hide that follows is still the user leaving it.
  void reset();
  // The same for a window that goes away with another (a view with the
  // minimised main window): not one the user leaves, so its hide is no
  // departure and nothing is said of a return from it.
  void setAside() {
    reset();
    leaving_ = false;
  }
  bool activated() const { return activated_; }
  // The user leaves the window by a command of its own for another window
  // of the program, and the window stays where it is (behind the one it
  // gives the keyboard to): the window the keyboard comes to says where it
  // is, as after a window that went.
  void leave();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool pressFocusedButton(QWidget* w, const QKeyEvent* k);
  // Moves a Tab that lands on an option that is off to the option that is
  // on, or past the set when it comes from there; true when it moved.
  bool tabToChosenOption(QWidget* w, Qt::FocusReason reason);
  // An arrow on an option chooses the one before or after it; true when
  // taken.
  bool arrowThroughOptions(QWidget* w, const QKeyEvent* k);
  // Once the handlers of this step and their waits are done: where the
  // keyboard is is told when nothing was said since count stood at before.
  void sayIfSilent(unsigned long before, QPointer<QWidget> c);
  // The window is back: where the keyboard is in it is due, unless
  // anything else is said after since (announcements other than due
  // words), or a window came up to open after opened and is still on its
  // way; for a return from the menu bar also unless an entry was chosen
  // after chosen (an entry speaks for itself).
  void sayReturn(unsigned long since, unsigned long opened, std::optional<unsigned long> chosen);
  void setPlace(std::function<void()> words, QWidget* at);
  // Whether the control is this window or inside it.
  bool holds(const QWidget* f) const;
  // Where the keyboard is in the window is due (again, once the keyboard
  // has come to it).
  void dueAgain();
  Program& p_;
  QWidget* window_;
  bool activated_ = false;
  bool leaving_ = false;  // reset while still shown and activated: its hide is a departure
  bool opening_ = false;  // the first activation's hook is running
  bool sayingOpening_ = false;  // the opening is said once the activation is over
  // The opening's own words (sayOpening): its lead and its controls.
  std::function<QString()> openingLead_;
  std::function<QString(QWidget*)> openingWords_;
  QPointer<QWidget> lastFocus_;
  QPointer<QWidget> pendingFocus_;
  // Where the keyboard is, due in the window: the window's own words (for
  // the window or for one control), a return, a Tab stop not yet told.
  std::function<void()> placeWords_;
  QPointer<QWidget> placeAt_;
  bool placeAnywhere_ = false;
  bool returning_ = false;
  unsigned long returnSince_ = 0;  // what else is said counts from here
  unsigned long returnOpenings_ = 0;
  std::optional<unsigned long> returnChosen_;
  QPointer<QWidget> stopDue_;
  bool stopKeptBack_ = false;  // the interval kept the stop's own words back
  // How often the program has hidden the window.
  unsigned long hides_ = 0;
};

}  // namespace vok
