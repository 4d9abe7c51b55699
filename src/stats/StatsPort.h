#pragma once
// The statistics windows that lower subsystems open (the prefecture map's
// picture save, the place-name counts' tally window). A window that is
// not installed refuses with a beep.
#include <QString>
#include <optional>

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

// The tally window for the place-name counts: shown (or only loaded) with
// its caption and Label1; its folder and its new/append choice are read.
struct TallyRequest {
  QString caption, label1;
  bool show = true;
};
struct TallyChoice {
  QString folder;
  bool fresh = false;  // KEKKA.TXT written anew, else appended to
};

class StatsPort {
 public:
  virtual ~StatsPort() = default;
  virtual void showPictureSave(const PictureSaveRequest& r) = 0;
  // Nothing when the window cannot be opened (refused with a beep).
  virtual std::optional<TallyChoice> openTally(const TallyRequest& r) = 0;
};

class NoStats : public StatsPort {
 public:
  void showPictureSave(const PictureSaveRequest&) override { beep(); }
  std::optional<TallyChoice> openTally(const TallyRequest&) override {
    beep();
    return std::nullopt;
  }
};

// Puts the statistics windows behind p.stats.
void installStatsWindows(Program& p);

}  // namespace vok
