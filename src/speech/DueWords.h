#pragma once
// Words that tell the user where the keyboard is or what a run did (a
// window's or a box's opening, the return to a window, a run's result) are
// said once the speech interval allows: at once when it does, else by a
// timer of the time that remains, and then only if they still hold. The
// user's keys are not held meanwhile: each acts as it is typed.
//
// The interval allows words when more than talkInterval seconds have gone
// since the last guarded announcement (the guard's own test), and no wait
// is running (a wait paces the words of the step that waits).
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "app/Program.h"

namespace vok {

// Seconds until the interval allows the next guarded announcement (0 when
// it does now).
double intervalLeft(const Program& p);

// One kind of words of one owner: saying it again replaces what was still
// due (a record reached by a second move before the first was said).
class DueWords : public QObject {
 public:
  enum class Kind {
    // What a window or a run says of itself.
    Own,
    // The return to a window after another went: it comes after the own
    // words still due, which do not cut it short (see dueWordsSaid).
    Return,
  };
  DueWords(Program& p, QObject* owner, Kind kind = Kind::Own);
  ~DueWords() override;

  // `say` runs once the interval allows, if `still` then holds; nothing
  // once the owner is gone or speech is off. say speaks through the guard
  // (talkGuard, talkS, talkActive), which the interval then passes.
  void sayWhenAllowed(std::function<bool()> still, std::function<void()> say);
  void cancel();
  bool pending() const { return static_cast<bool>(say_); }
  // Due and allowed now: said at the timer's next turn.
  bool ready() const;

 private:
  void due();
  void setPending(bool pending);
  Program& p_;
  Kind kind_;
  bool counted_ = false;
  QTimer timer_;
  std::function<bool()> still_;
  std::function<void()> say_;
  unsigned long generation_ = 0;
  // Made for one saying (the free sayWhenAllowed): gone once it is over.
  bool once_ = false;
  friend void sayWhenAllowed(Program&, QObject*, std::function<bool()>, std::function<void()>);
};

// How many announcements own words said when due have made: a return that
// waited for them counts them as its own way back, not as words since.
unsigned long dueWordsSaid();

// Whether any words are due, and whether any of them are allowed now,
// only waiting for their timer's turn.
bool dueWordsPending();
bool dueWordsReady();

// The same for words said once of an owner (each call its own).
void sayWhenAllowed(Program& p, QObject* owner, std::function<bool()> still, std::function<void()> say);

}  // namespace vok
