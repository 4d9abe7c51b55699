#pragma once
// The 2 x 2 chi-square window "２×２カイ自乗検定": four frequencies typed
// into boxes, their totals, chi-square (Yates' correction when a frequency
// is 5 or less), phi and the probability recomputed at every change, a
// Monte Carlo simulation over random tables of the observed margins, and
// the results read aloud on Ctrl+PageDown.
#include <QWidget>
#include <functional>

#include "app/Program.h"
#include "stats/correlation/ChiSquare.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class SpeakingWindow;

class frmKAI : public QWidget {
 public:
  static frmKAI* instance(Program& p);
  static frmKAI* existing(Program& p);
  explicit frmKAI(Program& p);
  ~frmKAI() override;

  // Shown modeless; a window closed before comes back with its design
  // texts.
  void showWindow();

  // The recalculation, the spoken results, the simulation (Command2).
  void kaiCalc();
  void readkai();
  void simulate();
  bool running() const { return running_; }

  // The generator of the next run (tests hand in their own).
  std::function<Uniform()> makeUniform = clockSeededUniform;

  QLineEdit* Text1 = nullptr;  // a, cell (1, 1)
  QLineEdit* Text3 = nullptr;  // c, cell (1, 2)
  QLineEdit* Text2 = nullptr;  // b, cell (2, 1)
  QLineEdit* Text4 = nullptr;  // d, cell (2, 2)
  QLineEdit* Text5 = nullptr;  // tables to draw
  QLabel* Label1 = nullptr;    // a + c
  QLabel* Label2 = nullptr;    // b + d
  QLabel* Label3 = nullptr;    // a + b
  QLabel* Label4 = nullptr;    // c + d
  QLabel* Label5 = nullptr;    // chi-square
  QLabel* Label13 = nullptr;   // the correction mark, "error !!"
  QLabel* Label6 = nullptr;    // phi
  QLabel* Label7 = nullptr;    // df
  QLabel* Label12 = nullptr;   // p
  QLabel* Label17 = nullptr;   // the observed value of the run
  QLabel* Label19 = nullptr;   // exceeding tables
  QLabel* Label20 = nullptr;   // tables drawn
  QLabel* Label14 = nullptr;   // the rate in percent
  QPushButton* Command1 = nullptr;  // ESC
  QPushButton* Command2 = nullptr;  // ﾓﾝﾃｶﾙﾛｼﾐﾚｰｼｮﾝ

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void load();
  void boxChanged(QLineEdit* box);
  void speakFocus(QWidget* w);
  bool keyPressed(QWidget* w, QKeyEvent* k);
  void keyReleased(QWidget* w, QKeyEvent* k);
  int boxIndex(const QWidget* w) const;
  // The four frequencies as whole numbers; none when one is beyond the
  // 32-bit range.
  std::optional<Table22> frequencies() const;

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  QString stopFlag;
  bool running_ = false;
  bool unloaded_ = true;
};

}  // namespace vok
