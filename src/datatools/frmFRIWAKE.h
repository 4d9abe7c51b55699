#pragma once
// The distribution window "文字列包含行振り分け出力": up to 25 pairs of a
// string and a file name, the output folder, which items are searched, new
// or added output, data-file or text output. Modeless.
#include <array>

#include "app/Program.h"
#include "speech/SpeakingDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vok {

class frmFRIWAKE : public SpeakingDialog {
  Q_OBJECT
 public:
  static constexpr int kRows = 25;
  static frmFRIWAKE* instance(Program& p);
  static frmFRIWAKE* existing(Program& p);
  explicit frmFRIWAKE(Program& p);
  ~frmFRIWAKE() override;

  // Shows the window; its first showing since an unload loads it.
  void open() override;
  bool loaded() const { return loaded_; }
  bool running() const { return running_; }

  void Command1_Click();  // 実行
  void Command2_Click();  // esc
  void Command3_Click();  // フォルダ指定
  void Command4_Click();  // CLR

  std::array<QLineEdit*, kRows> Text1{};
  std::array<QLineEdit*, kRows> Text2{};
  std::array<QLabel*, kRows> lblC{};
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;
  QCheckBox* Check1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QGroupBox* Frame3 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option7 = nullptr;
  QRadioButton* Option3 = nullptr;
  QRadioButton* Option4 = nullptr;
  QRadioButton* Option6 = nullptr;
  QRadioButton* Option5 = nullptr;

 protected:
  void onActivated() override;
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void onKeyRelease(QWidget* w, QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void load();
  void unload();
  QString describe(QWidget* w) const;
  bool loaded_ = false, running_ = false;
};

// "複数指定文字列包含行振り分抽出": shows the window with every pair blank.
void mnuFIWAKE_Click(Program& p);
// The hidden entry: the window with its default pairs, searching items 5
// and 6 only ("SP" in its caption).
void mnuFRI_Click(Program& p);

}  // namespace vok
