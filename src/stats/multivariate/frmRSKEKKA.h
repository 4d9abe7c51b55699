#pragma once
// The window of the factor analysis of records: the results file holding
// the between-record rank correlations (typed or chosen with 参照), 実行
// appends the analysis to it, and the first and last record of the block
// read are shown. It stays open after a run.
#include <QWidget>

#include "app/Program.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class frmRSKEKKA : public QWidget {
 public:
  // The one window, created on first use.
  static frmRSKEKKA* instance(Program& p);
  static frmRSKEKKA* existing(Program& p);
  explicit frmRSKEKKA(Program& p);
  ~frmRSKEKKA() override;

  // 実行, 参照, キャンセル.
  void run();
  void browse();
  void cancel();

  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;
  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  Program& p_;
};

}  // namespace vok
