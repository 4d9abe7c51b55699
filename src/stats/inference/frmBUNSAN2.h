#pragma once
// The two-way analysis-of-variance window: subjects x treatment, or
// treatment x treatment with one value per cell.
#include "stats/inference/AnovaWindow.h"
#include "stats/inference/TwoWay.h"
#include "stats/inference/TwoWayReplicated.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace vok {

class frmBUNSAN2 : public AnovaWindow {
 public:
  static frmBUNSAN2* instance(Program& p);
  static frmBUNSAN2* existing(Program& p);
  explicit frmBUNSAN2(Program& p);

  QGroupBox* Frame1 = nullptr;  // ケース
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option3 = nullptr;
  QCheckBox* Check1 = nullptr;  // ｾﾙ内被験者数が異なる
  QLabel* Label2 = nullptr;

  TwoWayDesign design() const;
  // Titles the grid for the selected design; the cells keep their texts.
  void gridtitle();

 protected:
  void execute() override;
  QString outputTitle() const override { return twoWayTitle(ranDesign_); }
  bool outputReady() const override;
  void writeLines(ResultsFile& out) override;
  QString helpText() const override;

 private:
  void runReplicated();
  // An item number asked until it is accepted; 0 when the question was
  // left blank or cancelled.
  int askItem(const QString& message, const QString& title, int def, const std::function<QString(int)>& refusal);
  void showRows(const AnovaTable& rows);

  // What the table came from.
  bool ran_ = false;
  TwoWayDesign ranDesign_ = TwoWayDesign::Subjects;
  AnovaRegion region_;
  // The last run of several values per cell, for its block.
  ReplicatedItems items_;
  ReplicatedResult replicated_;
};

}  // namespace vok
