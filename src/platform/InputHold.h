#pragma once
// The wait's hold: while a handler waits (an announcement's interval) the
// user's input (keys, clicks, the window manager's close, input-method
// text) does not interrupt its step. It waits in the keyboard's one queue
// (KeyRoute.h) with the keys typed ahead, in the order it came, and goes on
// by the same path once no wait runs.
class QWindow;

namespace vok {

// Starts following the user's input (which input's handling is under way)
// and the keyboard's route; called once the application exists.
void followUserInput();

// The X time of the innermost of the user's inputs whose handling is under
// way (0: none, or none with a time).
unsigned long inputUnderWay();

// Whether input held by a wait that has ended is still to be given out, in
// its turn from the event loop, or the input gone on last has still to act:
// what is said of a window waits for it (a close among it).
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
