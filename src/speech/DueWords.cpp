#include "speech/DueWords.h"

#include <QApplication>
#include <algorithm>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <deque>

#include "platform/Clock.h"
#include "platform/InputHold.h"
#include "speech/AnnouncementCount.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

PlaceTeller teller = nullptr;
// Announcements made by due words.
unsigned long dueSaid = 0;

struct Result {
  QPointer<QObject> owner;
  std::function<bool()> still;
  std::function<void()> say;
};

// The words due for one program: its runs' words in order, then where the
// keyboard is.
class Due : public QObject {
 public:
  Due(Program& p, QObject* life) : QObject(life), p_(p) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { turn(); });
    // The keyboard's place, unknown when it was due, is known once the
    // focus comes somewhere.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
      connect(app, &QApplication::focusChanged, this, [this] {
        if (!awaitsFocus_) return;
        awaitsFocus_ = false;
        place_ = true;
        soon();
      });
  }
  Program& program() const { return p_; }
  void result(QObject* owner, std::function<void()> say, std::function<bool()> still) {
    results_.push_back({owner, std::move(still), std::move(say)});
    // Said at once when allowed: the step's words follow what it did.
    if (results_.size() == 1 && !waiting() && intervalLeft(p_) == 0) turn();
    else soon();
  }
  void place(std::optional<unsigned long> since) {
    // What else is said counts from the moment the place was reached: a
    // return from its window's departure, a new arrival from now. What was
    // said of a place the keyboard has left (a box answered before its
    // opening was said) tells nothing of this one.
    otherAt_ = since.value_or(otherWordsSaid());
    place_ = true;
    awaitsFocus_ = false;
    // Told at once when allowed: a step's words follow what it did.
    if (!waiting() && intervalLeft(p_) == 0) turn();
    else soon();
  }
  bool pending() const { return place_ || !results_.empty(); }
  bool ready() const { return pending() && !waiting() && p_.talkLevel != 0 && intervalLeft(p_) == 0; }

 private:
  // A turn of the event loop from now, once.
  void soon() {
    if (soon_) return;
    soon_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          soon_ = false;
          turn();
        },
        Qt::QueuedConnection);
  }
  void turn() {
    if (p_.talkLevel == 0) {
      results_.clear();
      place_ = awaitsFocus_ = false;
      return;
    }
    // A wait paces the words of the step that waits: these come after it.
    if (waiting()) {
      if (!afterWait_) {
        afterWait_ = true;
        whenNotWaiting(this, [this] {
          afterWait_ = false;
          turn();
        });
      }
      return;
    }
    // The user's input a wait held goes first: it may close the window the
    // words are of.
    if (heldInputDue()) {
      soon();
      return;
    }
    while (!results_.empty()) {
      Result& r = results_.front();
      if (!r.owner || (r.still && !r.still())) {
        results_.pop_front();
        continue;
      }
      if (later()) return;
      const std::function<void()> say = std::move(r.say);
      results_.pop_front();
      const unsigned long before = announcementCount();
      say();
      dueSaid += announcementCount() - before;
    }
    if (!place_ || later()) return;
    place_ = false;
    const unsigned long before = announcementCount();
    const bool known = !teller || teller(p_, otherWordsSaid() == otherAt_);
    dueSaid += announcementCount() - before;
    if (!known) awaitsFocus_ = true;
  }
  // True when the interval still runs: the turn comes by a timer of the
  // time that remains.
  bool later() {
    const double left = intervalLeft(p_);
    if (left <= 0) return false;
    // The guard asks for strictly more than the interval: a moment past it.
    const double real = realSecondsFor(left);
    timer_.start(std::chrono::milliseconds(static_cast<long long>(std::ceil(real * 1000)) + 1));
    return true;
  }
  Program& p_;
  QTimer timer_;
  std::deque<Result> results_;
  bool place_ = false;
  bool awaitsFocus_ = false;
  unsigned long otherAt_ = 0;
  bool soon_ = false;
  bool afterWait_ = false;
};

QPointer<Due> current;

Due* dueOf(Program& p) {
  if (!current || &current->program() != &p) current = new Due(p, p.life.get());
  return current;
}

}  // namespace

double intervalLeft(const Program& p) {
  // The guard's own test: more than the interval since the last guarded
  // announcement (a clock that went back counts its distance too).
  const double since = std::fabs(clockSeconds() - p.lastTalkTime);
  return since > p.talkInterval ? 0 : p.talkInterval - since;
}

unsigned long otherWordsSaid() { return announcementCount() - dueSaid; }

void sayResult(Program& p, QObject* owner, std::function<void()> say, std::function<bool()> still) {
  if (p.talkLevel == 0 || !owner) return;
  dueOf(p)->result(owner, std::move(say), std::move(still));
}

void setPlaceTeller(PlaceTeller tell) { teller = tell; }

void placeDue(Program& p, std::optional<unsigned long> since) {
  if (p.talkLevel == 0) return;
  dueOf(p)->place(since);
}

bool dueWordsPending() { return current && current->pending(); }

bool dueWordsReady() { return current && current->ready(); }

}  // namespace vok
