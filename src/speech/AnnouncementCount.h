#pragma once
// How many announcements have been made: a step that must be heard can
// tell whether its handlers said anything.
namespace vok {
unsigned long announcementCount();
}  // namespace vok
