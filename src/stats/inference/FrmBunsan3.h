#pragma once
// The three-way analysis-of-variance window: four design buttons, each with
// a help button, the table of the design that ran last, its items and
// records, and the results file.
#include <QDialog>
#include <cstdint>

#include "app/Program.h"
#include "stats/inference/ThreeWayCells.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vok {

class FrmBunsan3 : public QDialog {
 public:
  static FrmBunsan3* instance(Program& p);
  static FrmBunsan3* existing(Program& p);
  explicit FrmBunsan3(Program& p);

  QPushButton* Command1 = nullptr;  // A x B x C
  QPushButton* Command2 = nullptr;  // design I
  QPushButton* Command3 = nullptr;  // design II
  QPushButton* Command7 = nullptr;  // several values per cell
  QPushButton* Command4 = nullptr;  // the help of Command1
  QPushButton* Command5 = nullptr;  // of Command2
  QPushButton* Command6 = nullptr;  // of Command3
  QPushButton* Command8 = nullptr;  // of Command7
  QPushButton* Command9 = nullptr;   // KEKKA出力
  QPushButton* Command10 = nullptr;  // ホルダ変更
  QPushButton* Command11 = nullptr;  // 中止(esc)
  QTableWidget* Grid1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
         *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
         *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr,
         *Label16 = nullptr;

  // The design whose table the grid shows: 1 A x B x C, 2 several values
  // per cell, 3 design I, 4 design II; 0 no valid table.
  int16_t designFlag = 0;

  // Shown beside the main window; an open window comes forward unchanged.
  void showWindow();
  // The run of designFlag 1, 2 or 3.
  void runCrossed();
  // Design II.
  void runNested();
  // Selects the section title in the help text, shown beside button.
  void help(QPushButton* button, const QString& title);
  void output();
  void chooseFolder();

 protected:
  // Every way of closing clears the marked range.
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void stopRun(const ThreeWayStop& s);
  void showGrid(const AnovaTable& t);
  QString itemCaption(int item) const;

  Program& p_;
};

// The help file of the window in the program folder.
QString threeWayHelpFile();

}  // namespace vok
