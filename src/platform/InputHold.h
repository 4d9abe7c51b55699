#pragma once
// The wait's hold: the user's input while a handler waits (an announcement's
// interval): keys, clicks, the window manager's close, input-method text and
// the rest of what the toolkit counts as the user's. The handler's step is
// not interrupted by them, and each is kept for the window it came to. Once
// no wait runs they are given, in the order they came: a key to the window
// the keyboard's route says it is for (KeyRoute.h), as the inputs before it
// have opened and closed windows; the rest to the windows they came to,
// though another window may have taken the keyboard meanwhile. A window that
// a modal box now covers gets them once the box has gone.
class QWindow;

namespace vok {

// Starts following the user's input (which input's handling is under way,
// which box came up under it) and the keyboard's route; called once the
// application exists.
void followUserInput();

// The X time of the innermost of the user's inputs whose handling is under
// way (0: none, or none with a time).
unsigned long inputUnderWay();

// The time of the oldest key (or input-method text) a wait holds (0: none).
unsigned long heldSince();

// Whether the user's input held by a wait that has ended is still to be
// given out, in its turn from the event loop: what is said of a window
// waits for it (a close among it).
bool heldInputDue();

// Holds the user's input for as long as it lives; holds nest.
class InputHold {
 public:
  InputHold();
  ~InputHold();
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;
};

}  // namespace vok
