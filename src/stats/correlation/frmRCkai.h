#pragma once
// The n x m chi-square window "n×ｍカイ自乗検定": a contingency table typed
// cell by cell through a one-line editor, its totals and statistics shown
// at every keystroke, and a Monte Carlo simulation that counts how often
// random tables of the same size and total exceed the observed value. It
// reads and writes no file and speaks nothing of its own.
#include <QWidget>
#include <functional>

#include "app/Program.h"
#include "stats/correlation/ChiSquare.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vok {

class SpeakingWindow;

class frmRCkai : public QWidget {
 public:
  // The one window, created on first use.
  static frmRCkai* instance(Program& p);
  static frmRCkai* existing(Program& p);
  explicit frmRCkai(Program& p);
  ~frmRCkai() override;

  // Shown modeless; a window closed before comes back with its design
  // texts.
  void showWindow();

  // The procedures of the window.
  void cellSum();
  void nmchiphi();
  void xTitle();
  void yTitle();
  // Command1: the simulation.
  void simulate();
  bool running() const { return running_; }

  // The generator of the next run (tests hand in their own).
  std::function<Uniform()> makeUniform = clockSeededUniform;

  QLabel* Label6 = nullptr;   // chi-square
  QLabel* Label7 = nullptr;   // C (as C1)
  QLabel* Label17 = nullptr;  // C1
  QLabel* Label19 = nullptr;  // Cramer's V
  QLabel* Label21 = nullptr;  // Tschuprow's T
  QLabel* Label24 = nullptr;  // N
  QLabel* Label15 = nullptr;  // df
  QLabel* Label8 = nullptr;   // p or "error"
  QLabel* Label12 = nullptr;  // the observed value of the run
  QLabel* Label13 = nullptr;  // the rate of exceeding tables
  QLabel* Label11 = nullptr;  // exceeding tables
  QLabel* Label25 = nullptr;  // tables drawn
  QLineEdit* Text1 = nullptr;  // categories across
  QLineEdit* Text2 = nullptr;  // categories down
  QLineEdit* Text3 = nullptr;  // tables to draw
  QLineEdit* Text4 = nullptr;  // the cell editor
  QPushButton* Command1 = nullptr;  // ﾓﾝﾃｶﾙﾛｼﾐｭﾚｰｼｮﾝ
  QPushButton* Command2 = nullptr;  // 終了(esc)
  QTableWidget* Grid1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void load();
  void resizeTable(bool across);
  void cellEdited();
  void nextCell();
  bool keyPressed(QWidget* w, QKeyEvent* k);
  QString cellText(int r, int c) const;
  void setCell(int r, int c, const QString& text);
  std::vector<std::vector<double>> observed() const;

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  QString stopFlag;
  bool running_ = false;
  bool unloaded_ = true;
};

}  // namespace vok
