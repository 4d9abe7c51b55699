#pragma once
// The confirm window "変換ﾃﾞｰﾀを記入しますか" of the address conversion run:
// one conversion shown with its record and item, written as edited, skipped,
// or the run stopped.
#include "app/Program.h"
#include "speech/SpeakingDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class frmZIPedit : public SpeakingDialog {
  Q_OBJECT
 public:
  enum class Answer { Write, Skip, Stop };
  explicit frmZIPedit(Program& p, QWidget* parent);

  // Shows the conversion of cell (record r, item i) modally; on Write the
  // text to write is in text.
  Answer ask(int64_t r, int i, const QString& cell, const QString& conversion, QString& text);
  // The close box, Esc and an unload of the run's window: the run stops.
  void reject() override;

  QLabel* Label6 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;

 protected:
  void onActivated() override;
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;

 private:
  void answer(Answer a);
  void speak(QWidget* w, bool repeat);
  Answer answer_ = Answer::Stop;
};

}  // namespace vok
