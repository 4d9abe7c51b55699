#pragma once
// "平均値、標準偏差": the statistics of a scoring run, shown modally after
// it; one key speaks them all, ﾌﾟﾘﾝﾄｱｳﾄ prints the window as it stands.
#include "scoring/ScoringRun.h"
#include "speech/SpeakingDialog.h"

class QLabel;
class QLineEdit;

namespace vok {

class frmMEAN : public SpeakingDialog {
  Q_OBJECT
 public:
  explicit frmMEAN(Program& p);
  // A fresh window filled with the run's texts, shown modally; OK closes it
  // and redisplays the main window.
  static void showStats(Program& p, const MeanTexts& t);
  void fill(const MeanTexts& t);
  // What Shift+Ctrl+A speaks.
  QString summary() const;
  void printOut();

  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr;
  QLabel *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr, *Label16 = nullptr,
         *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr, *Label20 = nullptr, *Label21 = nullptr,
         *Label23 = nullptr, *Label25 = nullptr;
  QPushButton* Command1 = nullptr;  // ﾌﾟﾘﾝﾄｱｳﾄ
  QPushButton* Command2 = nullptr;  // OK

 protected:
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void onKeyRelease(QWidget* w, QKeyEvent* e) override;
};

}  // namespace vok
