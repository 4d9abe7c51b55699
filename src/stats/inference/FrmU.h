#pragma once
// The U-test window: two groups of values typed or pasted from the clip
// file into two grids, the rank test with each group's median and
// quartiles, the permutation test of group 1's total, the block of the
// results file, the window's print and its menu "pop", heard through the
// menu speech. The window is made at its opening and released at its
// closing, so every opening starts blank.
#include <QWidget>
#include <functional>
#include <random>
#include <vector>

#include "app/Program.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;

namespace vok {

class MenuSpeech;

class FrmU : public QWidget {
 public:
  // The open window, made when none is; shown and brought forward.
  static FrmU* showWindow(Program& p);
  // The open window, else nullptr.
  static FrmU* existing(Program& p);
  explicit FrmU(Program& p);
  ~FrmU() override;

  // Compacts a grid (the values to the top, numbered) and returns its
  // number of values.
  int sakujo1();
  int sakujo2();

  void uTest();                // u-test
  void report();               // KEKKA出力
  void chooseFolder();         // ﾌｫﾙﾀﾞ変更
  void permutation();          // 組換え法
  void printForm();            // ﾌｫｰﾑ印刷
  void pasteClip(int group);   // Grid1/2にclipﾌｧｲﾙ貼り付け
  void clearRows(int group);   // grid1/2ﾃﾞｰﾀ消去
  void deleteRows(int group);  // grid1/2ｾﾙ削除
  // 中止(esc), Esc and the close box: a permutation test under way stops,
  // and the window goes.
  void unload();
  bool running() const { return running_; }

  // The generator of the permutation test, seeded at each run; tests give
  // their own seed.
  std::function<uint64_t()> seed;

  QLabel* Label25 = nullptr;  // instructions
  QLabel* Label35 = nullptr;  // help over Text1
  QLabel* Label36 = nullptr;  // help over Text2
  QLineEdit* Text1 = nullptr;  // group 1 title
  QLineEdit* Text2 = nullptr;  // group 2 title
  QLineEdit* Text3 = nullptr;  // group 1 entry
  QLineEdit* Text4 = nullptr;  // group 2 entry
  QTableWidget* Grid1 = nullptr;
  QTableWidget* Grid2 = nullptr;
  QLabel* Label9 = nullptr;   // mean rank 1
  QLabel* Label29 = nullptr;  // mean rank 2
  QLabel* Label5 = nullptr;   // N1
  QLabel* Label6 = nullptr;   // N2
  QLabel* Label13 = nullptr;  // Mdn 1
  QLabel* Label10 = nullptr;  // Mdn 2
  QLabel* Label16 = nullptr;  // Q1 1
  QLabel* Label17 = nullptr;  // Q1 2
  QLabel* Label28 = nullptr;  // Q3 1
  QLabel* Label18 = nullptr;  // Q3 2
  QLabel* Label22 = nullptr;  // U
  QLabel* Label32 = nullptr;  // Ubar
  QLabel* Label23 = nullptr;  // CR
  QLabel* Label24 = nullptr;  // p
  QLabel* Label34 = nullptr;  // the results file
  QLabel* Label33 = nullptr;  // small groups: use a table
  QPushButton* Command2 = nullptr;  // u-test
  QPushButton* Command1 = nullptr;  // KEKKA出力
  QPushButton* Command4 = nullptr;  // ﾌｫﾙﾀﾞ変更
  QPushButton* Command3 = nullptr;  // 中止(esc)
  QPushButton* Command5 = nullptr;  // 組換え法
  QLabel* Label42 = nullptr;  // rates
  QLabel* Label37 = nullptr;  // larger totals
  QLabel* Label39 = nullptr;  // reassignments done
  QLineEdit* Text5 = nullptr;  // reassignments
  QLabel* Label44 = nullptr;  // total 1
  QLabel* Label45 = nullptr;  // total 2
  QLabel* Label41 = nullptr;  // help over Command5
  QLabel* Label46 = nullptr;  // mean 1
  QLabel* Label47 = nullptr;  // mean 2

  QMenuBar* menuBar = nullptr;
  QMenu* pop = nullptr;
  QAction* mnuU = nullptr;
  QAction* mnuP = nullptr;
  QAction* mnuPST1 = nullptr;
  QAction* mnuPST2 = nullptr;
  QAction* mnuExt1 = nullptr;
  QAction* mnuCdel1 = nullptr;
  QAction* mnuExt2 = nullptr;
  QAction* mnucDel2 = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void build();
  void wire();
  // A command while a permutation test runs is refused with a beep.
  bool refused();
  QTableWidget* grid(int group) const { return group == 1 ? Grid1 : Grid2; }
  QLineEdit* entry(int group) const { return group == 1 ? Text3 : Text4; }
  QLabel* countLabel(int group) const { return group == 1 ? Label5 : Label6; }
  int compact(QTableWidget* g);
  std::vector<double> values(QTableWidget* g, int n) const;
  void blankSelected(QTableWidget* g);
  void gridCellChanged(int group);
  void entryKey(int group, QKeyEvent* k);
  void entryKeyUp(int group, QKeyEvent* k);
  void gridMouseUp(int group, QMouseEvent* m);
  void showResultsPath();
  void showRates(long long larger, long long done);
  void clearResults();

  Program& p_;
  MenuSpeech* menuSpeech_ = nullptr;
  bool running_ = false;
  bool stop_ = false;
};

}  // namespace vok
