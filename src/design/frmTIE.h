#pragma once
// The join window "項目を結合": a marked run of neighbouring items becomes one
// item. The main window stays usable meanwhile; the join acts only on the
// run the window was opened for.
#include "app/Program.h"
#include "design/JoinItems.h"
#include "speech/SpeakingDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vok {

class frmTIE : public SpeakingDialog {
  Q_OBJECT
 public:
  static frmTIE* instance(Program& p);
  explicit frmTIE(Program& p);
  ~frmTIE() override;

  // Fills the window for the marked run f..l and shows it.
  void openFor(int f, int l);
  bool loaded() const { return loaded_; }
  void ok();      // Command1
  void cancel();  // Command2, Esc and the close box

  QComboBox* Combo1 = nullptr;
  QLabel* Label1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option3 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QLineEdit* Text1 = nullptr;
  QLabel* Label2 = nullptr;

 protected:
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void reject() override;

 private:
  void speak(QWidget* w);
  void unload();
  bool stillTheRun() const;
  bool loaded_ = false, running_ = false, stopAsked_ = false;
  int first_ = 0, last_ = 0, count_ = 0;
  QString path_;
};

// The menu entry: refuses without a run of two or more marked items, else
// opens the window.
void openJoinWindow(Program& p);

}  // namespace vok
