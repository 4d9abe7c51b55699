#pragma once
// The clock of the speech guard and of waits (seconds on a monotonic clock)
// and the local date and time.
// Tests replace it to step time by hand.
#include <QDateTime>
#include <functional>

namespace vok {

double clockSeconds();
// nullptr restores the real clock.
void setClockForTest(std::function<double()> clock);

// The local date and time of day (the date and time typed for the user).
QDateTime localNow();
// nullptr restores the system's.
void setLocalNowForTest(std::function<QDateTime()> now);

}  // namespace vok
