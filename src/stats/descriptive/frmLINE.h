#pragma once
// The line graph window: item numbers along the horizontal axis, values up
// the vertical one; the overlay of all records of the range, records chosen
// by a block list or a search in red, and the mean series the group
// statistics window draws into its picture. Thumbnails keep the last graph
// of each kind; the menus rescale, switch lines and dots, start the
// selections and the mean series, print and save the picture.
//
// The window is held once and hidden when unloaded, so the graph settings
// it keeps live on for the group statistics window.
#include <QImage>
#include <QWidget>
#include <cstdint>

#include "app/Program.h"
#include "stats/descriptive/LineGraph.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;

namespace vok {

class PictureBox;
class SpeakingWindow;

class frmLINE : public QWidget {
 public:
  static frmLINE* instance(Program& p);
  static frmLINE* existing(Program& p);
  explicit frmLINE(Program& p);
  ~frmLINE() override;

  // The shared settings and the plot on Picture1.
  LineGraph graph;
  LinePlot plot();

  // The load step: the range of the overlay; the scale menus on.
  void loadStep();
  void showWindow();
  void unload();
  bool loaded() const { return loaded_; }

  // The first scale from the data extremes hi, lo over count items: the
  // first drawing uses the outer height less the bottom margin, 初期状態
  // the inner height less eight rows.
  void firstScale(double hi, double lo, int count, double plotHeight);
  // The caption for records first..last and items firstItem..lastItem.
  void setRangeCaption(int64_t first, int64_t last, int firstItem, int lastItem);
  // Clears Picture1 and draws the overlay of all records; Image1 takes a
  // copy.
  void overlayRedraw();
  // A thumbnail (1..3) takes a copy of Picture1's image.
  void copyToThumbnail(int k);
  const QImage& thumbnail(int k) const;
  // A click on a thumbnail: its graph becomes Picture1's background.
  void thumbnailClicked(int k);
  void setScaleMenus(bool on);

  // The group statistics window as the progress window of a drawing.
  void workStart();
  void workEnd();

  // The menu commands.
  void mnuMx_Click();
  void mnuMIN_Click();
  void zoom(bool horizontal, double factor);
  void setDots(bool dots);
  void mnuSYOKI_Click();
  void mnuCLS_Click();
  void mnuKS_Click();
  void mnuKST_Click();
  void meanMenu(int kind);  // 0..3: all, groups, block, search
  void mnuPRINT_Click();
  void mnuPSAVE_Click();
  void mnuE_Click();

  PictureBox* Picture1 = nullptr;
  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr;
  QLabel *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  QMenuBar* menuBar = nullptr;
  QAction *mnuMx = nullptr, *mnuMIN = nullptr, *mnuYS = nullptr, *mnuYK = nullptr, *mnuTS = nullptr,
          *mnuTK = nullptr, *mnuG = nullptr, *mnuORSEN = nullptr, *mnuDOT = nullptr, *mnuT = nullptr,
          *mnuYTT = nullptr, *mnuTTl = nullptr, *mnuUN = nullptr, *mnuSYOKI = nullptr, *mnuCLS = nullptr,
          *mnuKS = nullptr, *mnuKST = nullptr, *mnuGH = nullptr, *mnuGWH = nullptr, *mnuKGG = nullptr,
          *mnuKSGH = nullptr, *mnuPRINT = nullptr, *mnuPSAVE = nullptr, *mnuE = nullptr;

  // The overlay's records and items, and the selections' state.
  int64_t firstRec = 1, lastRec = 0;
  int firstItem = 1, lastItem = 0;
  bool selStarted = false;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buildMenu();
  void updateTitleBoxes();
  double plotHeight() const;
  double plotWidth() const;
  void rescale();

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  QImage thumbs_[3];
  bool loaded_ = false;
};

}  // namespace vok
