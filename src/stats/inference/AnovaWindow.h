#pragma once
// The frame of an analysis-of-variance window: the table grid, 実行(cr),
// 中止(esc), KEKKA出力, ホルダ変更 and ヘルプ. A window supplies its run,
// its lines of the results file and its help text; the grid holds the last
// table until the next run or the window's closing.
#include <QDialog>
#include <array>

#include "app/Program.h"
#include "app/WindowOf.h"
#include "speech/WindowRelease.h"
#include "stats/inference/AnovaFrame.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vok {

class AnovaWindow : public QDialog {
 public:
  AnovaWindow(Program& p, const QString& name, const QString& caption, int rows);

  QPushButton* Command1 = nullptr;  // 実行(cr)
  QPushButton* Command2 = nullptr;  // 中止(esc)
  QPushButton* Command3 = nullptr;  // KEKKA出力
  QPushButton* Command4 = nullptr;  // ホルダ変更
  QPushButton* Command5 = nullptr;  // ヘルプ
  QTableWidget* Grid1 = nullptr;
  QLabel* resultTitle = nullptr;  // 結果

  // Shown beside the main window; an open window comes forward unchanged.
  void showWindow();
  // Writes a whole table (row 0 the headings) into the grid.
  void showTable(const AnovaTable& t);
  // The grid's cells as a table.
  AnovaTable table() const;
  // Whether a run left a table (the first value cell is not blank).
  bool hasTable() const;
  // The grid's five columns, each so many characters of the grid's own
  // font wide, all in view: the window is never narrower than the table.
  void sizeColumns(const std::array<int, 5>& chars);

  void run();
  void output();
  void chooseFolder();
  void help();

 protected:
  // The run: region, checks, computation, grid (a data error closes the
  // window).
  virtual void execute() = 0;
  // The window's lines of the results file: the title and the body, when
  // a run of its own left the table.
  virtual QString outputTitle() const = 0;
  virtual bool outputReady() const { return hasTable(); }
  virtual void writeLines(ResultsFile& out) = 0;
  virtual QString helpText() const = 0;
  // The data error of a cell of region that is not a number.
  void cellError(const AnovaRegion& region, const AnovaCellError& e);
  // Esc, 中止 and the close box: the window goes with its table.
  void reject() override;
  void closeEvent(QCloseEvent* e) override;

  Program& p_;
};

// Sets the five columns of an analysis table, each so many characters of
// the grid's own font wide; returns the width the grid needs to show them
// all.
int sizeAnovaColumns(QTableWidget* grid, const std::array<int, 5>& chars);

// The one window of type W of a program, made when create is true and
// none is open.
template <class W>
W* anovaWindowOf(Program& p, bool create) {
  // A window closed while its output went on is gone for the user.
  if (W* w = existingWindow<W>(p); w && isUnloaded(w)) forgetWindow(p, w);
  return create ? windowOf<W>(p) : existingWindow<W>(p);
}

}  // namespace vok
