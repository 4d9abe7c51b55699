#pragma once
// Words said once the speech interval allows, of two kinds.
//
// Where the keyboard is (a window's or a box's opening, the return to a
// window, the cell or the control reached): one slot for the whole
// program. Nothing is kept of what it will say: once the interval allows,
// the window that has the keyboard then tells where it is, so a place the
// keyboard has left is never told, and a place told once at one arrival is
// not told again (SpeakingWindow.h).
//
// What a run did (its progress, its result, a refusal): said in order, each
// in its turn, none put aside for the words of another; where the keyboard
// is comes after them.
//
// The user's keys are not held meanwhile: each acts as it is typed. The
// interval allows words when more than talkInterval seconds have gone since
// the last guarded announcement, and no wait is running (a wait paces the
// words of the step that waits).
#include <QObject>
#include <functional>
#include <optional>

#include "app/Program.h"

namespace vok {

// Seconds until the interval allows the next guarded announcement (0 when
// it does now).
double intervalLeft(const Program& p);

// A run's words: `say` speaks through the guard (talkGuard, talkS,
// talkActive). Said at once when nothing is before them and the interval
// allows; nothing once the owner is gone, speech is off, or `still` (when
// given) no longer holds.
void sayResult(Program& p, QObject* owner, std::function<void()> say, std::function<bool()> still = {});

// Tells where the keyboard is now; quiet: nothing but due words has been
// said since it was due (a key's own words tell where it acted). False
// while the keyboard is nowhere yet (a window gone and the next not yet
// given the keyboard): asked again once the focus moves.
using PlaceTeller = bool (*)(Program& p, bool quiet);
void setPlaceTeller(PlaceTeller tell);

// Where the keyboard is has changed: told once the interval allows (at
// once when it does), as soon as the keyboard is somewhere. What else is
// said meanwhile counts from now, or, for a place told again (a return),
// from `since` (otherWordsSaid at an earlier moment).
void placeDue(Program& p, std::optional<unsigned long> since = {});

// Announcements made other than by due words.
unsigned long otherWordsSaid();

// Whether any words are due, and whether any of them are allowed now,
// only waiting for their turn.
bool dueWordsPending();
bool dueWordsReady();

}  // namespace vok
