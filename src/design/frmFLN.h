#pragma once
// The item width window "項目幅の変更": one-byte steps of the current item's
// width, previewed on screen, then committed by a rewrite of the whole file,
// dropped, or taken back. While it is loaded the main window and the sheet
// take no input.
#include "app/Program.h"
#include "design/DesignPort.h"
#include "design/WidthChange.h"
#include "speech/SpeakingDialog.h"

class QLineEdit;
class QPushButton;

namespace vok {

class frmFLN : public SpeakingDialog {
  Q_OBJECT
 public:
  static frmFLN* instance(Program& p);
  explicit frmFLN(Program& p);
  ~frmFLN() override;

  // Loads the window (or only gives its box the focus when it is loaded)
  // and makes the request's step.
  void openFor(const WidthWindowRequest& r);
  bool loaded() const { return loaded_; }
  const WidthSession& session() const { return session_; }

  void widen();             // Command1
  void narrow();            // Command2
  void revert();            // Command3
  void commit();            // Command4
  void discard();           // Command5, Esc and the close box
  void returnToOpening();   // Command6
  // The activation text: width, box, item and the key help.
  QString activationText() const;

  QPushButton* Command1 = nullptr;  // 項目幅広げる(shift+ｽﾍﾟｰｽ)
  QPushButton* Command2 = nullptr;  // 項目幅せばめる(ctrl+ｽﾍﾟｰｽ)
  QPushButton* Command3 = nullptr;  // 現ﾌｧｲﾙ読込/最近の項目挿入操作時項目幅に戻す
  QPushButton* Command4 = nullptr;  // 確定(CR)
  QPushButton* Command5 = nullptr;  // 中止(ESC)
  QLineEdit* Text1 = nullptr;       // the width box
  QPushButton* Command6 = nullptr;  // 今の変更作業初期状態に戻す

 protected:
  void onActivated() override;
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void reject() override;

 private:
  void load();
  // Enables the main window and the sheet again and ends the mode.
  void unload();
  void markColumn();
  void speakWidth();
  void focusBox();
  void showStatus();
  bool loaded_ = false;
  bool committing_ = false;
  WidthSession session_;
};

}  // namespace vok
