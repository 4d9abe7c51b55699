#pragma once
// The window "英数ｶﾅ・部変換とﾃﾞｰﾀ中の空白部の削除": the chosen conversions
// run over the cursor's item or every item, one cell at a time with a
// question or all at once.
#include <QWidget>

#include "app/Program.h"
#include "datatools/Conversion.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vok {

class SpeakingWindow;

class frmEOCR : public QWidget {
 public:
  static frmEOCR* instance(Program& p);
  explicit frmEOCR(Program& p);
  ~frmEOCR() override;

  // Shows the window (its options as they are while it stays loaded) with
  // both buttons enabled.
  void open();
  // Unloads: every option unchecked at the next opening.
  void unload();
  bool isLoaded() const { return loaded_; }
  ConvertOptions options() const;
  // 実行.
  void execute();
  // 中止(ESC): unloads and clears the marked range.
  void cancel();

  QCheckBox* Check1 = nullptr;  // every item
  QCheckBox* Check2 = nullptr;
  QCheckBox* Check3 = nullptr;
  QCheckBox* Check4 = nullptr;
  QCheckBox* Check5 = nullptr;
  QCheckBox* Check6 = nullptr;
  QCheckBox* Check7 = nullptr;
  QCheckBox* Check8 = nullptr;
  QCheckBox* Check9 = nullptr;  // continuous
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* Command1 = nullptr;  // 実行
  QPushButton* Command2 = nullptr;  // 中止(ESC)

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void toggled(QCheckBox* c);
  QString checkText(QCheckBox* c) const;
  void speakControl(QWidget* w);
  bool keyPress(QWidget* w, QKeyEvent* e);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
};

}  // namespace vok
