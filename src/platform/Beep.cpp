/*
 * Counts each beep, then passes it on to the outside object.
 */
#include "platform/Beep.h"

#include "platform/Outside.h"

namespace vok {
namespace {
int g_beeps = 0;
}  // namespace

void beep() {
  ++g_beeps;
  outside().beep();
}

int beepCount() { return g_beeps; }
void resetBeepCount() { g_beeps = 0; }

}  // namespace vok
