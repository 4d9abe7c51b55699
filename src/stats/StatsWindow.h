#pragma once
// What every statistics window shares: the item grid (keypad 1 and 2 or the
// mouse mark items as group 1 or group 2, the row reached is spoken), the
// results file of the folder window frmOUTF with its 新規 choice, 実行 and
// ｷｬﾝｾﾙ (which sets "BREAK" and stops a run at its next step), check boxes
// that speak, and the viewer that shows a run's progress. A window derives
// from it, adds its own controls and lays them out, and supplies its run.
#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/Program.h"
#include "speech/TextViewer.h"
#include "stats/Analysis.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vok {

class SpeakingWindow;

class StatsWindow : public QWidget {
 public:
  StatsWindow(Program& p, const QString& name, const QString& caption);
  ~StatsWindow() override;

  // Fills the grid with the items (row i is item i) and Label4 with the
  // results file; then afterLoad() of the window.
  void load();
  void unload();
  bool loaded() const { return loaded_; }
  void showWindow();

  // The marks of items 0..itemCount (1, 2 or 0).
  std::vector<int> marks() const;
  // The mark of one row ("1", "2" or "").
  void setMark(int row, const QString& mark);
  // 実行: the window's run, unless one is under way; ｷｬﾝｾﾙ: "BREAK", and
  // the window and the folder window unloaded unless a run is under way
  // (it ends at its next step).
  void run();
  void cancel();
  bool running() const { return running_; }

  QTableWidget* Grid1 = nullptr;
  QPushButton* Command1 = nullptr;  // 実行
  QPushButton* Command2 = nullptr;  // ｷｬﾝｾﾙ
  QPushButton* Command3 = nullptr;  // 出力ﾌｫﾙﾀﾞ指定
  QLabel* Label4 = nullptr;         // the results file

 protected:
  // The run behind 実行.
  virtual void execute() = 0;
  // After the grid is filled.
  virtual void afterLoad() {}
  // Whether the grid's focus speaks its guide.
  virtual bool gridSpeaks() const { return true; }
  // A group-2 mark asked for: false when refused (the window says why).
  virtual bool allowGroupTwo() { return true; }
  // Whether the window has a second group at all: without one, any mouse
  // button marks group 1.
  virtual bool marksGroupTwo() const { return true; }
  // Ctrl+Shift+A.
  virtual QString description() const;
  // A key the window's own controls take before the shared ones; true
  // when taken.
  virtual bool keyPressed(QWidget* /*w*/, QKeyEvent* /*k*/) { return false; }

  // A check box that speaks its state when it changes and its kind on
  // focus, and that Enter toggles.
  QCheckBox* addCheckBox(const QString& caption);
  // Call when the window's controls are all made.
  void watchControls();

  // A run begins: the viewer shown with its caption and its buttons
  // disabled; the hooks speak and show each progress text and stop on
  // "BREAK".
  AnalysisHooks beginRun(const QString& viewerCaption);
  frmHelp* viewer() const { return viewer_; }
  // The run ended: the viewer's buttons usable again, this window and the
  // folder window unloaded.
  void endRun();
  // The results folder and the 新規 choice.
  QString resultsFolder() const;
  bool freshResults() const;

  bool eventFilter(QObject* o, QEvent* e) override;

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;

 private:
  void markKey(int key);
  void markClick(bool left);
  QString mark(int row) const;
  void speakRow();
  void enableViewer(bool on);

  std::vector<QCheckBox*> checks_;
  QPointer<frmHelp> viewer_;
  bool loaded_ = false;
  bool busy_ = false;
  bool running_ = false;
  int markedBy_ = 0;  // the key whose press went to the marks, until its release
};

}  // namespace vok
