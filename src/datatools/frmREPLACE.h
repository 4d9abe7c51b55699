#pragma once
// The replace window "文字列の置換": a search text and its replacement, six
// conditions, and 実行 for one hit at a time with a question or one
// continuous run. Modeless; the main window's view follows each hit.
#include "app/Program.h"
#include "speech/SpeakingDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vok {

class frmREPLACE : public SpeakingDialog {
  Q_OBJECT
 public:
  static frmREPLACE* instance(Program& p);
  static frmREPLACE* existing(Program& p);
  explicit frmREPLACE(Program& p);
  ~frmREPLACE() override;

  // Shows the window; its first showing since an unload loads it.
  void open() override;
  bool loaded() const { return loaded_; }

  void Command3_Click();  // 実行(CR)
  void Command4_Click();  // 終了(esc)
  void Command1_Click();  // 終了開始項目へ

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPlainTextEdit* RichTextBox1 = nullptr;
  QPlainTextEdit* RichTextBox2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;
  QPushButton* Command1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QCheckBox* Check3 = nullptr;
  QCheckBox* Check4 = nullptr;
  QCheckBox* Check5 = nullptr;
  QCheckBox* Check6 = nullptr;

  int64_t replStartREC = 1;
  int replStartItem = 0;
  QString replLastLine;

 protected:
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
  void checkClicked(QCheckBox* box);
  void boxChanged(QPlainTextEdit* box);
  QString lineOf(QPlainTextEdit* box) const;
  bool loaded_ = false, running_ = false, speakingCaret_ = false;
};

// "置換": refuses a read-only data file, else opens the window.
void mnuREPLACE_Click(Program& p);

}  // namespace vok
