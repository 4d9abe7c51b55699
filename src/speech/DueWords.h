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
  DueWords(Program& p, QObject* owner);

  // `say` runs once the interval allows, if `still` then holds; nothing
  // once the owner is gone or speech is off. say speaks through the guard
  // (talkGuard, talkS, talkActive), which the interval then passes.
  void sayWhenAllowed(std::function<bool()> still, std::function<void()> say);
  void cancel();
  bool pending() const { return static_cast<bool>(say_); }

 private:
  void due();
  Program& p_;
  QTimer timer_;
  std::function<bool()> still_;
  std::function<void()> say_;
  unsigned long generation_ = 0;
};

// The same for words said once of an owner (each call its own).
void sayWhenAllowed(Program& p, QObject* owner, std::function<bool()> still, std::function<void()> say);

}  // namespace vok
