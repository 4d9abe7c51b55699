#pragma once
// The input method's synchronous mode (ibus, fcitx): it answers whether it
// takes a key before the toolkit goes on with it, as with no input method,
// rather than handing the key back later, when a box may have come up over
// its window and the toolkit drops it. The input method's part of the
// toolkit reads it as the application starts; the user's own choice stands.
#include <vector>

namespace vok {

class InputMethodSync {
 public:
  // Asks for the synchronous mode where the user has not chosen: before the
  // application exists.
  InputMethodSync();
  // The application exists: what was asked for here leaves the environment,
  // so that the programs this one starts run as the user has them.
  void started();

 private:
  std::vector<const char*> set_;
};

}  // namespace vok
