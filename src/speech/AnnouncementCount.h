#pragma once
// How many announcements have been made: a step that must be heard can
// tell whether its handlers said anything.
#include <QString>

namespace vok {
unsigned long announcementCount();
// The words of the last announcement, as they were said.
const QString& lastAnnouncement();
}  // namespace vok
