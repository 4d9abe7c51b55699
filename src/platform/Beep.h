#pragma once
// The beep that marks every refusal (the desktop's "bell" sound; see
// Outside.h). Tests count beeps with their program's double.
namespace vok {

void beep();
// Counts every beep since the program started (or since resetBeepCount).
int beepCount();
void resetBeepCount();

}  // namespace vok
