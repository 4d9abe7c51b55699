#pragma once
// The result repeat window "結果読み上げ": a computed summary (dlgResult)
// spoken again as often as the user presses Enter, before the report is
// shown. Modal; "終了(esc)" clears dlgResult.
#include "speech/SpeakingDialog.h"

class QLabel;
class QPushButton;

namespace vok {

class FrmRepeat : public SpeakingDialog {
  Q_OBJECT
 public:
  explicit FrmRepeat(Program& p);
  // Shows a window for dlgResult modally; returns when it is closed.
  static void showModal(Program& p);

  QLabel* Label1;
  QPushButton* Command1;  // 再読み上げ(CR)
  QPushButton* Command2;  // 終了(esc)

  // 再読み上げ: dlgResult spoken when speech is on and the interval since
  // the last announcement has passed.
  void repeat();
  // 終了: dlgResult cleared, the window closed.
  void finish();

 protected:
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
};

}  // namespace vok
