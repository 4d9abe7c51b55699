#pragma once
// The split window "項目ﾃﾞｰﾀの分割": the current item's data cut at a
// separator into the item and a new item after it. The main window stays
// usable; the split acts only on the item the window was opened for.
#include "app/Program.h"
#include "design/SplitItem.h"
#include "speech/SpeakingDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vok {

class frmSPLIT : public SpeakingDialog {
  Q_OBJECT
 public:
  static frmSPLIT* instance(Program& p);
  explicit frmSPLIT(Program& p);
  ~frmSPLIT() override;

  // Fills the window for the current item and shows it.
  void openForCurrentItem();
  bool loaded() const { return loaded_; }
  void ok();      // Command1
  void cancel();  // Command2, Esc and the close box

  QComboBox* Combo1 = nullptr;
  QComboBox* Combo2 = nullptr;
  QComboBox* Combo3 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option3 = nullptr;
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QCheckBox* Check1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;

 protected:
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void reject() override;

 private:
  void speak(QWidget* w, bool repeat);
  void speakCheck();
  void unload();
  bool loaded_ = false, running_ = false;
  int item_ = 0, count_ = 0;
  QString path_;
};

// The menu entry: a marked range refuses with a beep, else the window opens
// for the current item.
void openSplitWindow(Program& p);

}  // namespace vok
