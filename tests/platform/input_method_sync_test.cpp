// The input method's synchronous mode is asked for where the user has not
// chosen, and leaves the environment once the application has started: the
// programs started later run as the user has them.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "platform/InputMethodSync.h"

namespace vok::test {
namespace {

TEST(InputMethodSync, AskedForTheApplicationOnlyAndTheUsersOwnChoiceStands) {
  const char* const vars[] = {"IBUS_ENABLE_SYNC_MODE", "FCITX_QT_USE_SYNC"};
  const struct {
    const char* what;
    const char* own;  // the user's own value, or none
  } cases[] = {{"the user chose nothing", nullptr}, {"the user chose", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* v : vars)
      if (c.own) qputenv(v, c.own);
      else qunsetenv(v);
    InputMethodSync sync;
    for (const char* v : vars) EXPECT_EQ(qgetenv(v), c.own ? c.own : "1") << v << " as the application starts";
    sync.started();
    for (const char* v : vars) {
      EXPECT_EQ(qEnvironmentVariableIsSet(v), c.own != nullptr) << v << " once it has started";
      if (c.own) EXPECT_EQ(qgetenv(v), c.own) << v;
    }
  }
  for (const char* v : vars) qunsetenv(v);
}

}  // namespace
}  // namespace vok::test
