#include "platform/Beep.h"

#include <QApplication>
#include <canberra.h>

namespace vok {
namespace {
int g_beeps = 0;
std::function<void()>& hook() {
  static std::function<void()> h;
  return h;
}
ca_context* context() {
  static ca_context* ctx = [] {
    ca_context* c = nullptr;
    if (ca_context_create(&c) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
    return c;
  }();
  return ctx;
}
}  // namespace

void beep() {
  ++g_beeps;
  if (hook()) {
    hook()();
    return;
  }
  ca_context* c = context();
  if (c && ca_context_play(c, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "refusal",
                           nullptr) == CA_SUCCESS)
    return;
  QApplication::beep();
}

int beepCount() { return g_beeps; }
void resetBeepCount() { g_beeps = 0; }
void setBeepHook(std::function<void()> h) { hook() = std::move(h); }

}  // namespace vok
