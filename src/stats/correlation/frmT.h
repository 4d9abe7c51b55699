#pragma once
// The t and F window "t,F検定": two groups typed as mean, standard
// deviation and number of cases; t, its degrees of freedom and probability,
// and the variance ratio F with its degrees of freedom follow every change.
// Ctrl+PageDown in a box reads the results.
#include <QWidget>
#include <array>

#include "app/Program.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class SpeakingWindow;

class frmT : public QWidget {
 public:
  // The one window, created hidden on first use.
  static frmT* instance(Program& p);
  static frmT* existing(Program& p);
  explicit frmT(Program& p);
  ~frmT() override;

  void showWindow();
  // Speaks t, its df, F and its df.
  void readT();

  // Group 1: mean, SD, N; group 2 the same.
  QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6;
  QLabel *lblT, *lblTDF, *Label7;  // t, df, p
  QLabel *lblF, *lblFDF, *Label9;  // F, its df, a place nothing fills
  QLabel* Label1 = nullptr;
  QPushButton* Command1 = nullptr;  // ESC

 protected:
  void closeEvent(QCloseEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void calcTF();
  int boxIndex(QWidget* w) const;

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  std::array<QLineEdit*, 6> boxes_{};
  bool loaded_ = false;
};

}  // namespace vok
