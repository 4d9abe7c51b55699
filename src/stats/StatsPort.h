#pragma once
// The statistics windows that lower subsystems open (the prefecture map's
// picture save). A window that is not installed refuses with a beep.
#include "platform/Beep.h"

namespace vok {

class PictureBox;
struct Program;

// The picture save window for a picture box: its picture is saved under the
// name the user chooses.
struct PictureSaveRequest {
  PictureBox* box = nullptr;
  bool modal = false;
};

class StatsPort {
 public:
  virtual ~StatsPort() = default;
  virtual void showPictureSave(const PictureSaveRequest& r) = 0;
};

class NoStats : public StatsPort {
 public:
  void showPictureSave(const PictureSaveRequest&) override { beep(); }
};

// Puts the statistics windows behind p.stats.
void installStatsWindows(Program& p);

}  // namespace vok
