#pragma once
// The keyboard's route: keys as the X server gives them, before the toolkit
// routes them. The toolkit drops a key whose window a modal box keeps from
// its input, and hands one to a window that has just gone. Such keys are
// taken here and sent on to the window that has the keyboard once it takes
// keys: to the box that the input before them brought up, else to their
// own window once the box over it has gone; keys typed after one sent on
// wait until it is back through the server. What is kept has a bound; a key
// beyond it is beeped. When the window with the keyboard goes under the
// user's input, the keyboard goes with that input's time to the window the
// user comes back to; the server refuses it once the keyboard has moved
// since (to another program). Why a key went where it did is decided here
// and in the wait's hold (InputHold.h), nowhere else.
class QWindow;

namespace vok {

// Starts the route (on X only; elsewhere it only follows which windows a
// box covers); called by followUserInput, after the wait's hold exists, so
// that it sees every key before the hold may take one.
void routeKeys();

// The window the keyboard comes back to when `gone` goes: the box over the
// windows, else the latest window the user went to that is shown and that
// no box covers (none: nullptr).
QWindow* windowComingBack(const QWindow* gone);

// Whether the keyboard is with another program's window: neither with one
// of the program's own nor nowhere for a moment, as it goes between them
// (with no window, or with one of the window manager's own). The program
// then never takes it back itself (asked of the X server; false elsewhere).
bool keyboardElsewhere();

// Whether a modal box keeps w from its input, by the toolkit's own notices
// (a popup, a box's own windows and its transient children are not kept).
bool coveredByBox(const QWindow* w);

}  // namespace vok
