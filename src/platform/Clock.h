#pragma once
// The clock of the speech guard and of waits (seconds on a monotonic clock)
// and the local date and time, both from the program's outside (Outside.h),
// so tests step time by hand.
#include <QDateTime>

namespace vok {

double clockSeconds();
// The real seconds in which that clock moves on by `left`: how long a
// wait or a timer sleeps before it reads the clock again.
double realSecondsFor(double left);

// The local date and time of day (the date and time typed for the user).
QDateTime localNow();

}  // namespace vok
