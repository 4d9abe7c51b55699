#pragma once
// The group distribution windows: one bar chart per group of the last
// group means report, each a child of the parent window MDIForm1 beside any
// reference windows. Their menus zoom one chart, change the classes (shared
// by all charts), put every group on the scale of one window, arrange the
// windows, save or print a chart, show the results file and close the set.
// Redraws read the records again, so edits show in the bars while the line
// of N, mean and SD keeps the report's values.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <vector>

#include "app/Program.h"
#include "editing/MDIForm1.h"
#include "stats/descriptive/GroupDistribution.h"

class QAction;
class QLabel;
class QMenu;

namespace vok {

class PictureBox;
class SpeakingWindow;
class frmMDIST;

// What the windows redraw from: the last tally item's hand-over, whose
// class count n (dblParm 4), vertical factor f (dblParm 5) and chart range
// (dblParm 1, 2; lgDataMax and lgDataMin for a common scale) the windows
// change; and the report's window of each group.
struct GroupDistSet {
  GroupHandOver h;
  std::array<QPointer<frmMDIST>, 31> distWin;
  int drawing = 0;  // windows are being made or drawn: their activations are not the user's
};
GroupDistSet& groupDistSet(Program& p);

// The parent shown for a report.
void showGroupParent(Program& p);
// The report's drawings, one tally item after the other: the parent names
// the item, and the window of each group is created or drawn over.
void drawGroupDistributions(Program& p, const std::vector<GroupHandOver>& items);
// Closes every distribution window; reference windows stay.
void closeGroupDistributions(Program& p);
// The report's graphs brought forward once its viewer has closed: their
// parent active with the first group's graph, both named.
void focusGroupDistributions(Program& p);

class frmMDIST : public QWidget, public MdiChild {
 public:
  explicit frmMDIST(Program& p);
  ~frmMDIST() override;

  PictureBox* Picture1 = nullptr;
  QLabel* Label1 = nullptr;  // hidden: "群" and the group
  QMenu* mnuWIND = nullptr;
  QAction *mnuCASC = nullptr, *mnuHD = nullptr, *mnuVD = nullptr, *mnuICON = nullptr;
  QAction *mnuNX = nullptr, *mnuML = nullptr, *mnuMD = nullptr, *mnuYS = nullptr, *mnuYK = nullptr;
  QMenu* mnuDV = nullptr;
  QAction *mnuDUP = nullptr, *mnuDDN = nullptr;
  QAction *mnuBSAVE = nullptr, *mnuP = nullptr, *mnuKEKKA = nullptr, *mnuESC = nullptr;

  // Horizontal twips per drawing step, 1..100.
  double xUnit = 10;

  // The group, read back from the caption ("群 3の分布" gives 3).
  int group() const;
  // Draws group k as the report's first drawing does, naming the window.
  void drawFirst(const GroupHandOver& h, int k);

  // The menus.
  enum class Change { Taller, Shorter, Narrower, Wider, MoreClasses, FewerClasses };
  void redraw(Change c);  // 縦拡 縦縮 横縮 横拡 増加 減少
  void unifyScale();      // 縮尺率統一
  void saveGraph();       // ｸﾞﾗﾌ保存
  void printGraph();      // 印刷
  void showResults();     // KEKKA.TXT表示
  void finish();          // 終了

  QList<QAction*> menuBarActions() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void name(int k);
  void drawGroupWin(int k, int n, double f, const GroupClasses& c, double N);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  std::array<QPointer<frmMDIST>, 31> grpWin_;
};

}  // namespace vok
