#pragma once
// The keyboard's route. A key goes to the window of the program that the
// window manager gave the keyboard to, in the order typed; it waits in one
// queue only while the input before it is still being handled. The program
// asks for the keyboard only for a window the user's input opened (or the
// one the keyboard comes back to as that input closes one), with that
// input's time, so it never takes it from another program.
class QWindow;

namespace vok {

// The window a key typed now goes to: the one the program waits to have the
// keyboard, else the one that has it (nullptr: none of the program's).
QWindow* windowForKeyNow();

// The window the keyboard comes back to when `gone` goes (or the user comes
// back from another program): the box over the windows, else the latest
// window the user went to, or that was shown while the user was away, that
// is shown and that no box covers (none: nullptr).
QWindow* windowComingBack(const QWindow* gone);

// Whether the keyboard is with another program's window: neither with one
// of the program's own nor nowhere for a moment, as it goes between them
// (with no window, or with one of the window manager's own). The program
// then never takes it back itself (asked of the X server; false elsewhere).
bool keyboardElsewhere();

// How many times the user has brought the keyboard to a window of the
// program by the window manager (Alt+Tab, a task bar, a click; back from
// another program or from another of the program's windows), as the X
// server tells it: not where the program asked for it, nor a window's first
// arrival (0 elsewhere).
unsigned long arrivalsByUser();

// The program asks the window manager to give w the keyboard: its arrival
// there is not the user's.
void keyboardAsked(QWindow* w);

// Whether a modal box keeps w from its input, by the toolkit's own notices
// (a popup, a box's own windows and its transient children are not kept).
bool coveredByBox(const QWindow* w);

// w follows a run (a progress window, modeless): it takes only the keys
// typed once it has the keyboard, its words said; a key typed before then
// waits while it is up, and then goes where the keyboard is.
void followsRun(QWindow* w);

}  // namespace vok
