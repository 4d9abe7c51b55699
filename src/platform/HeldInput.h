#pragma once
// The user's keys and clicks while a handler waits (an announcement's
// interval): the handler's step is not interrupted by them, and each is
// kept for the window it was typed into. Once no wait runs they are given,
// in the order typed, to those windows, though another window may have
// taken the keyboard meanwhile; a window that a modal box now blocks gets
// them once the box has gone.
namespace vok {

// Holds the user's input for as long as it lives; holds nest.
class InputHold {
 public:
  InputHold();
  ~InputHold();
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;
};

}  // namespace vok
