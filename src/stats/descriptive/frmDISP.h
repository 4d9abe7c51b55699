#pragma once
// The item tally window: the items in a grid, marked by keypad 1 or the
// mouse; 実行 tallies every distinct text of each marked item into the
// results file while the viewer shows the report grow; ｷｬﾝｾﾙ, or the
// viewer's close during a run, stops it with "強制終了!!". Other commands
// borrow its results folder and new/append choice (resultsFolderPath,
// freshResultsFile) without running it.
#include "stats/StatsWindow.h"

namespace vok {

class frmDISP : public StatsWindow {
 public:
  // The one window, created and loaded on first use.
  static frmDISP* instance(Program& p);
  static frmDISP* existing(Program& p);
  explicit frmDISP(Program& p);
  ~frmDISP() override;

  QLabel* Label1 = nullptr;  // the description
  QLabel* Label3 = nullptr;  // the record under way

  QString resultsFolderPath() const { return resultsFolder(); }
  bool freshResultsFile() const { return freshResults(); }

 protected:
  void execute() override;
  bool allowGroupTwo() override { return false; }
  bool marksGroupTwo() const override { return false; }
  QString description() const override;
};

}  // namespace vok
