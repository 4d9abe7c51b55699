#pragma once
// The split window "項目ﾃﾞｰﾀの分割": the current item's data cut at a
// separator into the item and a new item after it. The main window stays
// usable; the split acts only on the item the window was opened for.
#include "app/Program.h"
#include "design/ItemShapeDialog.h"
#include "design/SplitItem.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vok {

class frmSPLIT : public ItemShapeDialog {
  Q_OBJECT
 public:
  static frmSPLIT* instance(Program& p);
  explicit frmSPLIT(Program& p);
  ~frmSPLIT() override;

  // Fills the window for the current item and shows it.
  void openForCurrentItem();
  void ok() override;
  void cancel() override;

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
  QLabel* Label1 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;

 protected:
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  void onEnter(QWidget* w) override;

 private:
  void speak(QWidget* w, bool repeat);
  void speakCheck();
  int item_ = 0;
};

// The menu entry: a marked range refuses with a beep, else the window opens
// for the current item.
void openSplitWindow(Program& p);

}  // namespace vok
