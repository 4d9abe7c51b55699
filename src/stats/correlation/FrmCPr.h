#pragma once
// The probability calculator: a value typed in Text1 becomes at once a
// normal, binomial, t, F or chi-square probability in Label1. The mode is
// the window's caption, which the menu entries write.
#include <QWidget>

#include "app/Program.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vok {

struct CalculatorMode;

class FrmCPr : public QWidget {
 public:
  // The one window, created hidden on first use.
  static FrmCPr* instance(Program& p);
  static FrmCPr* existing(Program& p);
  explicit FrmCPr(Program& p);
  ~FrmCPr() override;

  // Shown; a window opened afresh is in the normal mode with blank boxes.
  void showWindow();
  // Another calculator: its texts written, Check1 hidden, the window shown
  // and the focus in Text2. The boxes keep what they hold.
  void setMode(const CalculatorMode& m);

  QLabel *Label10, *Label7, *Label5, *Label2, *Label1;
  QLineEdit* Text1 = nullptr;  // the value
  QCheckBox* Check1 = nullptr;  // 素点入力
  QLabel *Label6, *Label8, *Label9, *Label4, *Label3;
  QLineEdit* Text2 = nullptr;  // SD, event rate or (numerator) df
  QLineEdit* Text3 = nullptr;  // mean, trials or denominator df

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void load();
  void compute();
  void setResult(const QString& text);
  void rawScoreClicked(bool on);

  Program& p_;
  bool loaded_ = false;
  bool computing_ = false;
};

}  // namespace vok
