#pragma once
// "ワープロ編集": a one-item file edited as running text, one line a record,
// and written back as records of the line length when the editing ends.
#include <QString>

#include "app/Program.h"
#include "speech/SpeakingDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vok {

class FrmWord : public SpeakingDialog {
  Q_OBJECT
 public:
  // p's window, created on first use; existing: nullptr when p has none.
  static FrmWord* instance(Program& p);
  static FrmWord* existing(const Program& p);
  explicit FrmWord(Program& p);
  ~FrmWord() override;

  // Shows the window with text (records as lines ended by CR LF).
  void open(const QString& text);
  bool loaded() const { return loaded_; }
  // The box's text with CR LF line ends.
  QString boxText() const;
  // The line in which the caret stands.
  QString getCLineString() const;

  void reload();   // Command1 "編集初期状態"
  void save();     // Command2 "編集終わり"
  void cancel();   // Command3 "中止"

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;  // the line length (the item's width)
  QLabel* Label2 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPlainTextEdit* RichTextBox1 = nullptr;

 protected:
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void onKeyRelease(QWidget* w, QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void reject() override;  // Esc and the close box: as "中止"

 private:
  // The dialog's own window-modal open is not this window's way of opening.
  using QDialog::open;
  void setBoxText(const QString& crlfText);
  void applyWidth(int chars);
  void boxChanged();
  void boxKeyUp(QKeyEvent* e);
  void setWorking(bool on);
  void unload();

  bool loaded_ = false;
  bool working_ = false;
  int startWidth_ = 0;
  QString oldText_;
  bool caretBusy_ = false;
};

}  // namespace vok
