#include "platform/EventPump.h"

#include <QCoreApplication>

#include <chrono>

namespace vok {
namespace {

long long nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void QtEventPump::processEvents() {
  QCoreApplication::processEvents();
  lastRunNs_ = nowNs();
}

void QtEventPump::poll() {
  // 20 ms keeps the stop button and the progress prompt to the hand.
  constexpr long long kGapNs = 20'000'000;
  if (nowNs() - lastRunNs_ >= kGapNs) processEvents();
}

}  // namespace vok
