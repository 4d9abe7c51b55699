#pragma once
// The test of no correlation: a correlation coefficient r found in n cases
// turned into Student's t with n - 2 degrees of freedom and its two-sided
// probability, computed by 計算.
#include <QWidget>

#include "app/Program.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

// What the window shows for r and n: t (with its sign), df and p; all
// blank when they cannot be computed (r of 1 or more in size, n below 3).
struct NoCorrelation {
  QString t, df, p;
};
NoCorrelation noCorrelation(double r, double n);

class frmRttest : public QWidget {
 public:
  static frmRttest* instance(Program& p);
  static frmRttest* existing(Program& p);
  explicit frmRttest(Program& p);
  ~frmRttest() override;

  void showWindow();
  // 計算.
  void calculate();

  QLineEdit* Text1 = nullptr;  // r
  QLineEdit* Text2 = nullptr;  // n
  QPushButton* Command1 = nullptr;
  QLabel* Label3 = nullptr;  // t
  QLabel* Label4 = nullptr;  // df
  QLineEdit* Text3 = nullptr;  // p

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  Program& p_;
  bool loaded_ = false;
};

}  // namespace vok
