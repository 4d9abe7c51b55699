#include "speech/DueWords.h"

#include <chrono>
#include <cmath>

#include "platform/Clock.h"
#include "store/TextHelpers.h"

namespace vok {

double intervalLeft(const Program& p) {
  // The guard's own test: more than the interval since the last guarded
  // announcement (a clock that went back counts its distance too).
  const double since = std::fabs(clockSeconds() - p.lastTalkTime);
  return since > p.talkInterval ? 0 : p.talkInterval - since;
}

DueWords::DueWords(Program& p, QObject* owner) : QObject(owner), p_(p) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { due(); });
}

void DueWords::sayWhenAllowed(std::function<bool()> still, std::function<void()> say) {
  timer_.stop();
  ++generation_;
  still_ = std::move(still);
  say_ = std::move(say);
  due();
}

void DueWords::cancel() {
  timer_.stop();
  ++generation_;
  still_ = nullptr;
  say_ = nullptr;
}

void DueWords::due() {
  if (!say_) return;
  if (p_.talkLevel == 0) {
    cancel();
    return;
  }
  // A wait paces the words of the step that waits: these come after it.
  if (waiting()) {
    whenNotWaiting(this, [this, g = generation_] {
      if (g == generation_) due();
    });
    return;
  }
  if (const double left = intervalLeft(p_); left > 0) {
    // The guard asks for strictly more than the interval: a moment past it.
    const double real = realSecondsFor(left);
    timer_.start(std::chrono::milliseconds(static_cast<long long>(std::ceil(real * 1000)) + 1));
    return;
  }
  // What holds is asked only now: the words may be put off before their
  // window is shown.
  const std::function<void()> say = std::move(say_);
  const std::function<bool()> still = std::move(still_);
  cancel();
  if (!still || still()) say();
}

void sayWhenAllowed(Program& p, QObject* owner, std::function<bool()> still, std::function<void()> say) {
  auto* once = new DueWords(p, owner);
  once->sayWhenAllowed(std::move(still), [once, say = std::move(say)] {
    once->deleteLater();
    say();
  });
  // Said at once, or dropped: nothing is left to wait for.
  if (!once->pending()) once->deleteLater();
}

}  // namespace vok
