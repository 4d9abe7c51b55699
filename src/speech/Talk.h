#pragma once
// The one speak routine and its guarded entry points.
#include <QString>

#include "app/Program.h"

namespace vok {

// Speaks text through the chosen route (clipboard or speaking character).
// No guard; nothing happens at talkLevel 0. The text is left as spoken.
void talkMain(Program& p, QString& text);
inline void talkMain(Program& p, const QString& text) {
  QString t = text;
  talkMain(p, t);
}
// The suppression guard: passes when talkLevel <> 0 and more than
// talkInterval seconds have gone since lastTalkTime; passing sets it.
bool talkGuard(Program& p);
// Guarded: speaks text unchanged.
void talkTimed(Program& p, const QString& text);
// Saves the user's clipboard text before the system overwrites it.
void keepUserClip(Program& p);
// The closing announcement.
void talkEnd(Program& p);

}  // namespace vok
