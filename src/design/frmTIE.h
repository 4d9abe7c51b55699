#pragma once
// The join window "項目を結合": a marked run of neighbouring items becomes one
// item. The main window stays usable meanwhile; the join acts only on the
// run the window was opened for.
#include "app/Program.h"
#include "design/ItemShapeDialog.h"
#include "design/JoinItems.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vok {

class frmTIE : public ItemShapeDialog {
  Q_OBJECT
 public:
  static frmTIE* instance(Program& p);
  explicit frmTIE(Program& p);
  ~frmTIE() override;

  // Fills the window for the marked run f..l and shows it.
  void openFor(int f, int l);
  void ok() override;
  void cancel() override;

  QComboBox* Combo1 = nullptr;
  QLabel* Label1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option3 = nullptr;
  QLineEdit* Text1 = nullptr;
  QLabel* Label2 = nullptr;

 protected:
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;

 private:
  void speak(QWidget* w);
  bool stillTheRun() const;
  bool stopAsked_ = false;
  int first_ = 0, last_ = 0;
};

// The menu entry: refuses without a run of two or more marked items, else
// opens the window.
void openJoinWindow(Program& p);

}  // namespace vok
