#pragma once
// The data list window "ﾃﾞｰﾀの印字": the range to print (the marked range,
// the whole file, or blocks, which cannot print yet), the header, the
// ruled lines and the paper width; "実行(CR)" prints the list and closes,
// "中止(ESC)" closes without printing and stops a list being printed.
#include <QWidget>

#include "app/Program.h"
#include "printing/DataList.h"
#include "printing/PrintingState.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QKeyEvent;

namespace vok {

class SpeakingWindow;

class frmPRINT : public QWidget {
 public:
  // The one list window, created on first use (held per program).
  static frmPRINT* instance(Program& p);
  explicit frmPRINT(Program& p);
  ~frmPRINT() override;

  // The print menu: loads the window with its opening choices and shows it.
  void open();
  bool loaded() const { return loaded_; }
  bool running() const { return running_; }
  // The choices as the controls hold them.
  DataListParams params() const;

  // "実行(CR)": prints, then closes and refreshes keeping the marked range.
  void execute();
  // "中止(ESC)": closes without printing; a list being printed stops.
  void cancel();

  // What the last "実行(CR)" ended in.
  PrintOutcome lastOutcome = PrintOutcome::Cancelled;

  QLabel* Label1 = nullptr;
  QRadioButton* Option1 = nullptr;  // 指定範囲印字
  QRadioButton* Option2 = nullptr;  // すべて印字
  QRadioButton* Option3 = nullptr;  // 多範囲ﾌﾞﾛｯｸ印字
  QLabel* Label2 = nullptr;
  QCheckBox* Check1 = nullptr;  // the item-name header
  QCheckBox* Check2 = nullptr;  // ruled lines
  QCheckBox* Check3 = nullptr;  // 10-inch paper
  QPushButton* Command1 = nullptr;  // 実行(CR)
  QPushButton* Command2 = nullptr;  // 中止(ESC)

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool keyPress(QWidget* w, QKeyEvent* e);
  void speakFocus(QWidget* w, bool describing);
  void checkClicked(QCheckBox* c);
  void optionClicked(QRadioButton* o);
  void unloadBlocks();
  void unload();

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  bool running_ = false;
};

}  // namespace vok
