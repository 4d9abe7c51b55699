#pragma once
// The speaking message, question and input boxes. Each is a modal window of
// its own that speaks its message, answers by keyboard alone and hands the
// answer back as its result and in the program's answer slot.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "speech/SpeakingDialog.h"

namespace vok {

// A message with an OK button.
class FrmOK : public SpeakingDialog {
  Q_OBJECT
 public:
  FrmOK(Program& p, const QString& text, const QString& title);
  QLabel* Label1;
  QPushButton* Command1;

 protected:
  void onActivated() override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  void keyPressEvent(QKeyEvent* e) override;
};

// OK or Cancel; the answer goes to msgVar(0): 1 OK, 2 Cancel.
class frmOKCAN : public SpeakingDialog {
  Q_OBJECT
 public:
  frmOKCAN(Program& p, const QString& text, const QString& title);
  QLabel* Label1;
  QPushButton* Command1;
  QPushButton* Command2;
  void reject() override;  // Esc, the cancel button and the close box

 protected:
  void onActivated() override;
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;

 private:
  void answer(int code);
  QString message_;
};

// Yes, no or cancel; the answer goes to dlgCode: 6, 7, 2.
class frmCMSG : public SpeakingDialog {
  Q_OBJECT
 public:
  frmCMSG(Program& p, const QString& text, bool noEnabled, bool cancelEnabled);
  QLabel* lblMSG;
  QPushButton* cmdYES;
  QPushButton* cmdNO;
  QPushButton* Command1;
  void reject() override;

 protected:
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void onActivated() override;

 private:
  void answer(int code);
  QString message_;
  bool opening_ = false;  // the opening names the focused button itself
};

// The one-line input box; the answer goes to tinResult ("" on cancel).
class frmTin : public SpeakingDialog {
  Q_OBJECT
 public:
  frmTin(Program& p, const QString& message, const QString& title, const QString& def);
  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* Command1;
  QPushButton* Command2;
  void accept() override;
  void reject() override;  // Esc, the cancel button and the close box

 protected:
  void onDescribeKey(QWidget* w) override;
  // Ctrl+L in the text: the item list, whose choice comes into the text.
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;

 private:
  void closeBox(int result);
};

void msgOK(Program& p, const QString& text, const QString& title);
int msgOKCAN(Program& p, const QString& text, const QString& title);
int msgYNC(Program& p, const QString& text);
int msgYNC2(Program& p, const QString& text);
// msgYNC with the no and/or cancel button disabled for this one box.
int msgYNCButtons(Program& p, const QString& text, bool noEnabled, bool cancelEnabled);
QString inputTin(Program& p, const QString& message, const QString& title, const QString& def);

// Makes a plain system box (Outside's) speak as these boxes do: its caption,
// text and focused button when it opens, each button the focus reaches,
// Shift+Ctrl+A and the describe keys.
void speakPlainBox(Program& p, QDialog* box);

// The program's dialog and progress ports answered by these windows, and
// the plain boxes' and the open-file dialog's speech.
void installDialogWindows(Program& p);

}  // namespace vok
