#include "platform/Clock.h"

#include <chrono>

namespace vok {
namespace {
std::function<double()>& testClock() {
  static std::function<double()> c;
  return c;
}
std::function<QDateTime()>& testNow() {
  static std::function<QDateTime()> n;
  return n;
}
}  // namespace

double clockSeconds() {
  if (testClock()) return testClock()();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void setClockForTest(std::function<double()> clock) { testClock() = std::move(clock); }

QDateTime localNow() { return testNow() ? testNow()() : QDateTime::currentDateTime(); }

void setLocalNowForTest(std::function<QDateTime()> now) { testNow() = std::move(now); }

}  // namespace vok
