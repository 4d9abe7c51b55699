#include "platform/Clock.h"

#include "platform/Outside.h"

namespace vok {

double clockSeconds() { return outside().clockSeconds(); }

QDateTime localNow() { return outside().localNow(); }

}  // namespace vok
