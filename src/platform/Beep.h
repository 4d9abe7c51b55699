#pragma once
// The beep that marks every refusal. It plays the desktop's "bell" sound
// (libcanberra) and falls back to the windowing system's beep. Tests count
// beeps through the hook instead of hearing them.
#include <functional>

namespace vok {

void beep();
// Counts every beep since the program started (or since resetBeepCount).
int beepCount();
void resetBeepCount();
// While a hook is set, beep() calls it instead of making a sound.
void setBeepHook(std::function<void()> hook);

}  // namespace vok
