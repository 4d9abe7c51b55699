#pragma once
// Keys typed at the X server as a keyboard types them (the XTest extension),
// from a connection of the test's own: the server gives them to the window
// that has the keyboard, as it gives a user's.
#include <QStringList>

namespace vok::test {

class Typist {
 public:
  Typist();
  ~Typist();
  Typist(const Typist&) = delete;
  Typist& operator=(const Typist&) = delete;

  // Each key pressed and let go, a few milliseconds after the one before
  // (keys by their X names: "F3", "s", "Escape", "Return"; "ctrl+j" holds
  // Control down with j). Returns once the server has handed them out.
  void type(const QStringList& keys);

 private:
  void* display_;
};

}  // namespace vok::test
