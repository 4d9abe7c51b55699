#pragma once
// The factor loading plot window: a results file, two factor numbers, the
// loadings after varimax or before, the variables' numbers shown or not,
// and the picture; the table read is shown in the results viewer, where
// the caret's row marks its variable (credraw). Number labels can be
// dragged to another place on the picture.
#include <QWidget>
#include <vector>

#include "app/Program.h"
#include "stats/multivariate/FactorPlot.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vok {

class PictureBox;
class frmKEKKA;

class frmFDSP : public QWidget {
 public:
  static frmFDSP* instance(Program& p);
  static frmFDSP* existing(Program& p);
  explicit frmFDSP(Program& p);
  ~frmFDSP() override;

  // 図示 (and every change of the check box and the option buttons).
  void draw();
  // KEKKA参照.
  void browse();
  // 図×2 and 図×1: the picture's size, then the drawing.
  void enlarge();
  void normalSize();
  // The viewer's caret row marked on the plot.
  void credraw(frmKEKKA& k);

  QLineEdit *Text1 = nullptr, *Text3 = nullptr, *Text4 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
  QCheckBox* Check1 = nullptr;
  QRadioButton *Option2 = nullptr, *Option3 = nullptr;
  PictureBox* Picture1 = nullptr;
  // The number labels; element 0 is the template and never shown.
  std::vector<QLineEdit*> Text2;

  FacMat facMat;
  int plotted() const { return n_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void readFailure();
  QLineEdit* label(int i);

  Program& p_;
  int n_ = 0;
  QPoint dragFrom_, dragStart_;
};

}  // namespace vok
