#pragma once
// The statistics windows that lower subsystems open (the prefecture map's
// picture save, the place-name counts' tally window and results file). A
// window that is not installed refuses with a beep.
#include <QString>
#include <memory>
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

// The results file "KEKKA.TXT" as a neighbouring subsystem writes it.
class ResultsSink {
 public:
  virtual ~ResultsSink() = default;
  // The head of a report block: title, "ﾌｧｲﾙ名:" and the data file, date
  // and time.
  virtual void head(const QString& title, const QString& dataPath) = 0;
  virtual void line(const QString& text) = 0;
  // False when a write failed (reported).
  virtual bool close() = 0;
};

class StatsPort {
 public:
  virtual ~StatsPort() = default;
  virtual void showPictureSave(const PictureSaveRequest& r) = 0;
  // Nothing when the window cannot be opened (refused with a beep).
  virtual std::optional<TallyChoice> openTally(const TallyRequest& r) = 0;
  // KEKKA.TXT in the folder, cleared when fresh; null when it cannot be
  // opened (reported).
  virtual std::unique_ptr<ResultsSink> openResults(const QString& folder, bool fresh) = 0;
  // The clipboard's text in the results viewer (the sheet's popup menu).
  virtual void showClipboard() = 0;
};

class NoStats : public StatsPort {
 public:
  void showPictureSave(const PictureSaveRequest&) override { beep(); }
  std::optional<TallyChoice> openTally(const TallyRequest&) override {
    beep();
    return std::nullopt;
  }
  std::unique_ptr<ResultsSink> openResults(const QString&, bool) override {
    beep();
    return nullptr;
  }
  void showClipboard() override { beep(); }
};

// Puts the statistics windows behind p.stats.
void installStatsWindows(Program& p);

}  // namespace vok
