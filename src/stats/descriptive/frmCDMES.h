#pragma once
// The group statistics window: a description and three buttons. 実行 runs
// the job opMode names: the group means report ("" from the group means
// menu) or a line graph series ("MLINE", "MLINE0".."MLINE3"). Not a
// StatsWindow: it has no item grid, and its ｷｬﾝｾﾙ stops only a series.
#include <QWidget>
#include <optional>
#include <vector>

#include "app/Program.h"
#include "stats/descriptive/GroupDistribution.h"

class QLabel;
class QPushButton;

namespace vok {

class SpeakingWindow;

class frmCDMES : public QWidget {
 public:
  // The one window, created hidden on first use.
  static frmCDMES* instance(Program& p);
  // The window when it was ever created, else nullptr.
  static frmCDMES* existing(Program& p);
  explicit frmCDMES(Program& p);
  ~frmCDMES() override;

  QLabel* Label1 = nullptr;
  QPushButton* Command3 = nullptr;  // 実行(CR)
  QPushButton* Command1 = nullptr;  // ﾃﾞﾚｸﾄﾘ変更
  QPushButton* Command2 = nullptr;  // ｷｬﾝｾﾙ(ESC)

  void showWindow();
  void unload();
  // 実行: the report, or a line graph series.
  void run();
  // The window as the progress window of a drawing: the label reads
  // "作業中．．．．", 実行 and ﾃﾞﾚｸﾄﾘ変更 are off, ｷｬﾝｾﾙ stays the stop;
  // workEnd puts the label back and unloads the window.
  void workStart();
  void workEnd();
  // ｷｬﾝｾﾙ: the window and the folder window unloaded; a running series is
  // asked to stop.
  void cancel();

  // What the last report handed over, one entry per tally item: the group
  // distribution windows draw from it.
  const std::vector<GroupHandOver>& handOvers() const { return handOvers_; }

 private:
  void groupMeansReport();
  void meanSeries();
  // The group item of the group series; nullopt for a blank answer.
  std::optional<double> askSeriesGroupItem();

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  std::vector<GroupHandOver> handOvers_;
};

}  // namespace vok
