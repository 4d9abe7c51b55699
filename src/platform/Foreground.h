#pragma once
// Which of the program's windows is in front of the user, with the
// keyboard. The program brings a window forward (raised, with the keyboard)
// only while the keyboard is with one of its own windows or nowhere. While
// another program has it, a window the program shows (a box too) or brings
// forward does not take it: one that comes up is shown so that neither the
// window manager nor the program itself can give it the keyboard, and the
// latest of them gets the keyboard once the user comes back to the program,
// by whichever of its windows the window manager hands the keyboard to
// first. What the user hears of such a window is the speaking window's
// (SpeakingWindow.h). On X only: elsewhere a window takes the keyboard as
// it asks.
//
// Everywhere, a window of the program shown from another belongs to the
// window the keyboard comes back to as it goes (windowComingBack, its
// transient parent), so that the window manager hands the keyboard back
// there when it closes the window; it outlives that window, and then
// belongs to the one that window came from.
class QWidget;

namespace vok {

// Starts it; called once the application exists, after the keyboard's route
// (KeyRoute.h), so that a window shown without the keyboard is known as such
// before the route notes it.
void followForeground();

// Brings w (a window of the program) forward: raised, with the keyboard;
// while another program has the keyboard, neither, and w gets the keyboard
// when the user comes back to the program.
void bringForward(QWidget* w);

// The window shown, or brought forward, while another program had the
// keyboard that waits for the user to come back to the program, until the
// keyboard has come to it (or to the box over it); nullptr: none.
QWidget* windowWaitingForUser();

// The X time of the window manager's latest close of a window of the
// program: the time of the user's input that asked for it (0: none).
unsigned long outsideCloseTime();

}  // namespace vok
