#pragma once
// The clock of the speech guard and of waits: seconds on a monotonic clock.
// Tests replace it to step time by hand.
#include <functional>

namespace vok {

double clockSeconds();
// nullptr restores the real clock.
void setClockForTest(std::function<double()> clock);

}  // namespace vok
