#pragma once
// The keyboard's route: which window a key is for, and the keys that must
// be taken from the toolkit to get there. One rule decides: a key is for the
// window that the user's input before it opened or returned to (a turn),
// until the keyboard has come to a window of the program since; otherwise
// for the window the X server gave it to. A window that follows a run (a
// progress window) is opened by the run, not by the input: its turn begins
// once it has the keyboard, and a key typed before then waits while it is
// up. A window that has gone gives way to the window the keyboard comes
// back to. A key the toolkit would hand to another window, or drop (a box
// keeps its window from input, its window has gone), is taken and sent on
// through the X server once its window has the keyboard, in the order typed.
// A key goes on to the toolkit only once the toolkit too counts its window
// as having the keyboard (the input method composes for the toolkit's) and
// the key before it has acted, what the input method answered to it
// delivered. What is kept has a bound; a key beyond it, or one that cannot
// be sent, is beeped. The window that has the keyboard and goes under the
// user's input hands the keyboard with that input's time (or the time it got
// the keyboard, for an input typed ahead of it) to the window of the turn it
// makes, and a window shown under the user's input takes it with that
// input's time as it maps. Wherever the window manager gives the keyboard
// (Alt+Tab, a task bar, a click; from another program or not) is where the
// user is, or the box that covers that window: the box then takes the
// keyboard, and the keys typed since are its. The server refuses any of
// these once the keyboard has moved since (to another program). An open
// popup (a menu, a completion list) takes every key, one typed before it
// opened too. The wait's hold (InputHold.h) asks the same rule for what it
// held.
class QWindow;

namespace vok {

// Starts the route (on X only; elsewhere it only follows turns and which
// windows a box covers); called by followUserInput, after the wait's hold
// exists, so that it sees every key before the hold may take one.
void routeKeys();

// The window a key typed at `time` (the X server's time) and given to
// `into` is for, by the rule above; nullptr: no window of the program is
// shown to take it, or it waits for a run's window to go. A popup (a menu)
// takes the keys given to it.
QWindow* windowForKey(unsigned long time, QWindow* into);

// The window a key typed now is for, by the same rule, given to the window
// the keys go to now (as the X server gives them).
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

// How many times the keyboard has come back to the program from another
// program, as the X server tells it (0 elsewhere).
unsigned long returnsFromElsewhere();

// Whether a modal box keeps w from its input, by the toolkit's own notices
// (a popup, a box's own windows and its transient children are not kept).
bool coveredByBox(const QWindow* w);

// w follows a run (a progress window, modeless): it takes only the keys
// typed once it has the keyboard, its words said; a key typed before then,
// other than for a box, waits while it is up, and then goes to the window
// it was typed for.
void followsRun(QWindow* w);

}  // namespace vok
