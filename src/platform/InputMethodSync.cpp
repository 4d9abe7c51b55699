/*
 * Sets environment variables on construction, which started() removes again.
 */
#include "platform/InputMethodSync.h"

#include <QtGlobal>

namespace vok {

InputMethodSync::InputMethodSync() {
  for (const char* sync : {"IBUS_ENABLE_SYNC_MODE", "FCITX_QT_USE_SYNC"})
    if (!qEnvironmentVariableIsSet(sync)) {
      qputenv(sync, "1");
      // Recorded so that started() spares variables already set, even empty ones.
      set_.push_back(sync);
    }
}

void InputMethodSync::started() {
  for (const char* sync : set_) qunsetenv(sync);
  set_.clear();
}

}  // namespace vok
