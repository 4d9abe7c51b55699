#pragma once
// Which of the program's windows is in front of the user, with the
// keyboard. The desktop decides, as for any program: no window of the
// program ever refuses the keyboard when the user or the window manager
// gives it. The program brings a window forward (raised, with the keyboard)
// only while the keyboard is with one of its own windows or nowhere. A
// window it shows while another program has the keyboard (after the
// program's first window: that one answers the user's start) is shown as a
// window not to be activated, by the window managers' convention (its user
// time 0 at map), and the program asks no keyboard for it. Where the
// keyboard goes as the user comes back is the keyboard's route's
// (KeyRoute.h). On X only: elsewhere a window takes the keyboard as it
// asks.
//
// Everywhere, a window of the program shown from another belongs to the
// window the keyboard comes back to as it goes (windowComingBack, its
// transient parent), so that the window manager hands the keyboard back
// there when it closes the window; it outlives that window, and then
// belongs to the one that window came from.
class QWidget;
class QWindow;

namespace vok {

// Starts it; called once the application exists, after the keyboard's route
// (KeyRoute.h).
void followForeground();

// Brings w (a window of the program) forward: raised, with the keyboard;
// while another program has the keyboard, neither.
void bringForward(QWidget* w);

// Whether w was last shown while another program had the keyboard, as a
// window not to be activated (not the program's first window).
bool shownWhileAway(const QWindow* w);

// Whether w is shown to take the keyboard: a window of its own, neither a
// popup nor one shown never to take it as it appears (one shown while
// another program had the keyboard waits for the user).
bool takesKeyboard(const QWindow* w);

// The X time of the window manager's latest close of a window of the
// program: the time of the user's input that asked for it (0: none).
unsigned long outsideCloseTime();

}  // namespace vok
