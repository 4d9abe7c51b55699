#pragma once
// Another program's window on the X server, and the window manager's hand
// as it gives the keyboard back to a window of the program (with or without
// WM_TAKE_FOCUS and the time of the user's input, as window managers differ),
// from a connection of the test's own.
#include <optional>

namespace vok::test {

class Desktop {
 public:
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The user goes to the other program: it has the keyboard.
  void goElsewhere();
  // The user comes back: the window manager gives the keyboard to w, and
  // tells it so with WM_TAKE_FOCUS where it sends that.
  void comeBackTo(unsigned long w, bool takeFocus = true);
  // The user minimises w: the window manager unmaps it and keeps the
  // keyboard itself (with none of the windows); restore maps it again.
  void minimise(unsigned long w);
  void restore(unsigned long w);
  // The window that has the keyboard.
  unsigned long focus() const;
  bool elsewhere() const;
  bool viewable(unsigned long w) const;
  // The window's _NET_WM_USER_TIME; none when it has none.
  std::optional<unsigned long> userTime(unsigned long w) const;
  // Whether the window takes the keyboard when it is given: its WM_HINTS,
  // and WM_TAKE_FOCUS among its protocols.
  bool takesKeyboard(unsigned long w) const;

 private:
  // The server's time now: that of a change to a property of the window.
  unsigned long now();

  void* display_;
  unsigned long other_ = 0;
};

}  // namespace vok::test
