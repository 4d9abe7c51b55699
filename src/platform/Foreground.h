#pragma once
// The window in front. The window manager decides where the keyboard is; no
// window of the program refuses it. While another program has the keyboard,
// a window the program shows (after its first) is shown not to be
// activated, and none is brought forward. A window shown from another
// belongs to the window the keyboard comes back to (its transient parent),
// so that the window manager hands the keyboard back there as it closes.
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
