#pragma once
// The series graph window: the current item of the open file over its
// records, drawn with its centre and zero lines, and the analysis menu
// whose results the result window frmHOKAN shows.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/Program.h"
#include "waveform/SeriesData.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace vok {

class PictureBox;
struct PictureMouse;
class frmHOKAN;

// The statistics menu's "折れ線グラフ(1項目)": the series window and its
// result window unloaded, a fresh series window shown and loaded.
void showSeriesGraph(Program& p);

class FrmFrir : public QWidget {
 public:
  // The window of p while it is loaded, else nullptr.
  static FrmFrir* existing(Program& p);
  explicit FrmFrir(Program& p);
  ~FrmFrir() override;

  // The load step: reads the series of the current item and draws it. A
  // window without a series (no records, stopped at once) unloads itself.
  void load();
  // Back to the whole series as it was loaded.
  void init();
  void ReDraw();
  void menuSW();
  void clearAray() { st_.clearArrays(); }
  void setBL();
  void ctrlON();
  // Draws result kind k on the result window (shown first when needed).
  void P1draw(int k);
  // A drawing of result kind k ran out of range: told, the result window
  // unloaded.
  void drawFailed(int k);
  // Unloads the window and its result window.
  void unload();

  Program& program() const { return p_; }
  SeriesState& state() { return st_; }
  const SeriesState& state() const { return st_; }
  frmHOKAN* resultWindow() const;
  bool resultShown() const;
  bool dots() const;
  // The number in the sampling-frequency box.
  double sampleRate() const;
  // The cut limit of the next load (smaller in tests).
  void setCutLimit(int64_t n) { cutLimit_ = n; }
  // How often the loops let the event loop run (0: at every sample).
  void setPumpEveryMs(int ms) { pumpEveryMs_ = ms; }

  // The analysis menu's "フーリエ変換".
  void mnuFrirClick();
  // The button "■": the shown samples fitted to the picture height.
  void fitHeight();
  // ReDraw, and the result redrawn when its window shows.
  void repaintPair();
  // The buttons "保存(&S)" and "印刷(&P)".
  void savePictures();
  void printWindows();
  // The file name the save proposes: the data file's without extension.
  QString pictureBase() const;

  PictureBox* Picture1 = nullptr;
  QMenuBar* menuBar = nullptr;
  QMenu* pop1 = nullptr;
  QAction *mnuKD = nullptr, *mnuLG = nullptr, *mnuRGman = nullptr, *mnuSP = nullptr;
  QAction *mnuSM = nullptr, *mnuIH = nullptr, *mnuLimit = nullptr, *mnuM2 = nullptr;
  QAction *mnuFrir = nullptr, *mnuKK = nullptr, *mnuRAW = nullptr, *mnuX = nullptr;
  QAction *mnuP = nullptr, *mnuReSet = nullptr;
  QCheckBox* Check1 = nullptr;  // ドット表示
  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr;
  QLineEdit *Text5 = nullptr, *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr;
  QLabel *Label5 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr;
  QLabel *Label14 = nullptr, *Label15 = nullptr, *Label17 = nullptr, *Label20 = nullptr, *Label21 = nullptr;
  QLabel *Label22 = nullptr, *Label23 = nullptr, *Label24 = nullptr, *Label25 = nullptr, *Label28 = nullptr;
  QPushButton *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr, *Command5 = nullptr;
  QPushButton *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr, *Command9 = nullptr;
  QPushButton *Command10 = nullptr, *Command11 = nullptr, *Command12 = nullptr, *Command13 = nullptr;
  QScrollBar* HScroll1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buildMenu();
  void wireControls();
  void showLabels();
  void placeLabels();
  void layoutBelow();
  bool gone() const;
  // Runs an analysis entry: refused with a beep while nothing is loaded or
  // another entry runs.
  void runEntry(const std::function<void()>& entry);
  void moveZeroLine(double sign);
  void scrollTo(int value);
  void pictureDown(const PictureMouse& m);
  void pictureMove(const PictureMouse& m);
  void pictureUp(const PictureMouse& m);

  // The controls under the picture, placed from its bottom edge.
  struct Below {
    QWidget* w;
    int left, dy, width, height;
  };
  std::vector<Below> below_;
  int belowTw_ = 0;  // the height they take
  Qt::KeyboardModifiers zeroKeys_;  // held when ↑ or ↓ was let go
  bool dragOn_ = false;
  double dragStartX_ = 0;

  Program& p_;
  SeriesState st_;
  QPointer<frmHOKAN> hokan_;
  int64_t cutLimit_ = kSeriesLimit;
  int pumpEveryMs_ = 50;
  bool loaded_ = false;
  bool running_ = false;
};

}  // namespace vok
