#pragma once
// The correlation window: the items of the open file in a grid, marked by
// keypad 1 and 2 (or the mouse) as group 1 or group 2; two options; the
// results folder; 実行 runs the analysis that opMode names.
#include "stats/StatsWindow.h"

namespace vok {

class frmRP : public StatsWindow {
 public:
  // The one window, created and loaded on first use.
  static frmRP* instance(Program& p);
  // The window when it was ever created, else nullptr.
  static frmRP* existing(Program& p);
  explicit frmRP(Program& p);
  ~frmRP() override;

  QCheckBox* Check1 = nullptr;  // group 1 x group 2
  QCheckBox* Check2 = nullptr;  // raw values
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;

  // The grid is switched off while the cluster analysis reads a distance
  // matrix, and usable in every other analysis.
  void useGrid();

 protected:
  void execute() override;
  void afterLoad() override { useGrid(); }
  bool gridSpeaks() const override;
  bool allowGroupTwo() override;
  QString description() const override;

 private:
  void runPearson();
  void runCross();
  void runFactor();
};

}  // namespace vok
