#pragma once
// The one-way analysis-of-variance window.
#include "stats/inference/AnovaWindow.h"
#include "stats/inference/OneWay.h"

class QCheckBox;

namespace vok {

class frmVanalysis : public AnovaWindow {
 public:
  // The one window, created on first use.
  static frmVanalysis* instance(Program& p);
  static frmVanalysis* existing(Program& p);
  explicit frmVanalysis(Program& p);

  QCheckBox* Check1 = nullptr;  // 標本の数が等しくない
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;

 protected:
  void execute() override;
  QString outputTitle() const override { return QStringLiteral("一元配置 "); }
  bool outputReady() const override { return ran_ && hasTable(); }
  void writeLines(ResultsFile& out) override;
  QString helpText() const override;

 private:
  // What the table came from.
  bool ran_ = false;
  AnovaRegion region_;
  bool unequal_ = false;
};

}  // namespace vok
