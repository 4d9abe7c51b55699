/*
 * Forwards each call to outside() and keeps no time state of its own.
 */
#include "platform/Clock.h"

#include "platform/Outside.h"

namespace vok {

double clockSeconds() { return outside().clockSeconds(); }

double realSecondsFor(double left) { return outside().realSeconds(left); }

QDateTime localNow() { return outside().localNow(); }

}  // namespace vok
