#pragma once
// The address conversion window "郵便番号→住所変換記入": the current item's
// postal codes, record by record, turned into addresses through the postal
// dictionary and written into that item, the item widened first, or a new
// item after it. Modeless; the run lets the events run once per record.
#include "app/Program.h"
#include "postal/ZipToAddress.h"
#include "speech/SpeakingDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vok {

class frmZIPedit;

class frmZIPtoAD : public SpeakingDialog {
  Q_OBJECT
 public:
  explicit frmZIPtoAD(Program& p);
  ~frmZIPtoAD() override;

  // Shows the window in its design state; option2: "今の項目（項目幅50byteに
  // 拡幅)" chosen (the sheet's pop-up entry).
  void openWith(bool option2);
  bool loaded() const { return loaded_; }
  bool running() const { return running_; }

  // One cell: the conversion with the window's options; Label1 and Text1
  // show it as the input method left them.
  ZipResult convert(const QString& text);

  void run();   // Command1
  void stop();  // Command2, Esc and the close box

  frmZIPedit* editWindow() const { return edit_; }

  QLabel* Label2 = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QCheckBox* Check3 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option3 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Text1 = nullptr;

 protected:
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void reject() override;

 private:
  void speak(QWidget* w, bool repeat);
  void designState();
  void unload();
  // Both windows gone, the cursor back where the run found it.
  void endRun(int64_t rec, int item);
  bool loaded_ = false, running_ = false;
  int zipBreak = 0;
  frmZIPedit* edit_ = nullptr;
};

}  // namespace vok
