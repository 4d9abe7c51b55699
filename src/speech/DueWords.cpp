#include "speech/DueWords.h"

#include <QPointer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/Clock.h"
#include "speech/AnnouncementCount.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {
// Words of the own kind still due, and how many announcements such words
// have made.
int ownPending = 0;
unsigned long ownSaid = 0;
// Returns that wait for the own words still due.
std::vector<QPointer<DueWords>> behind;
// Every one with words still due.
std::vector<DueWords*> pendingWords;
}  // namespace

double intervalLeft(const Program& p) {
  // The guard's own test: more than the interval since the last guarded
  // announcement (a clock that went back counts its distance too).
  const double since = std::fabs(clockSeconds() - p.lastTalkTime);
  return since > p.talkInterval ? 0 : p.talkInterval - since;
}

unsigned long dueWordsSaid() { return ownSaid; }

DueWords::DueWords(Program& p, QObject* owner, Kind kind) : QObject(owner), p_(p), kind_(kind) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { due(); });
}

DueWords::~DueWords() { setPending(false); }

bool dueWordsPending() { return !pendingWords.empty(); }

bool dueWordsReady() {
  return !waiting() && std::any_of(pendingWords.begin(), pendingWords.end(), [](const DueWords* d) { return d->ready(); });
}

bool DueWords::ready() const {
  return p_.talkLevel != 0 && intervalLeft(p_) == 0 && (kind_ != Kind::Return || ownPending == 0);
}

void DueWords::setPending(bool pending) {
  if (pending == counted_) return;
  counted_ = pending;
  if (pending) pendingWords.push_back(this);
  else std::erase(pendingWords, this);
  if (kind_ != Kind::Own) return;
  ownPending += pending ? 1 : -1;
  if (ownPending > 0) return;
  // The returns that waited come now, after those words.
  auto waiting = std::move(behind);
  behind.clear();
  for (const QPointer<DueWords>& r : waiting)
    if (r) QMetaObject::invokeMethod(r, [r] { r->due(); }, Qt::QueuedConnection);
}

void DueWords::sayWhenAllowed(std::function<bool()> still, std::function<void()> say) {
  timer_.stop();
  ++generation_;
  still_ = std::move(still);
  say_ = std::move(say);
  setPending(true);
  due();
}

void DueWords::cancel() {
  timer_.stop();
  ++generation_;
  still_ = nullptr;
  say_ = nullptr;
  setPending(false);
  // Words said once are done, whether said or dropped.
  if (once_) deleteLater();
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
  // A return comes after the words still due (what a run did, a window's
  // opening), not before them.
  if (kind_ == Kind::Return && ownPending > 0) {
    if (std::find(behind.begin(), behind.end(), this) == behind.end()) behind.emplace_back(this);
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
  const unsigned long before = announcementCount();
  if (!still || still()) say();
  if (kind_ == Kind::Own) ownSaid += announcementCount() - before;
  // Done only now: a return waiting for these words comes after them.
  if (!say_) cancel();
}

void sayWhenAllowed(Program& p, QObject* owner, std::function<bool()> still, std::function<void()> say) {
  auto* once = new DueWords(p, owner);
  once->once_ = true;
  once->sayWhenAllowed(std::move(still), std::move(say));
}

}  // namespace vok
