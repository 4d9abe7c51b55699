#pragma once
// The frequency distribution window: the bar graph (or the frequency table)
// of the current item's numeric values over the marked records or all, its
// statistics, and buttons for the classes, the vertical scale, the next
// item, the form print and the picture save. It computes when it loads and
// writes no file.
#include <QWidget>
#include <cstdint>

#include "app/Program.h"
#include "stats/descriptive/Distribution.h"

class QLabel;
class QPushButton;

namespace vok {

class PictureBox;
class SpeakingWindow;

class frmDIST : public QWidget {
 public:
  // The one window, created, loaded and shown on first use; shown again it
  // only comes to the front.
  static frmDIST* open(Program& p);
  static frmDIST* existing(Program& p);
  explicit frmDIST(Program& p);
  ~frmDIST() override;

  // The buttons' actions.
  void moreClasses();   // 増加
  void fewerClasses();  // 減少
  void stretch();       // 伸張
  void shrink();        // 縮小
  void nextItem();      // 次項目(CR)
  void switchView();    // 棒ｸﾞﾗﾌ/表
  void printForm();     // ﾌｫｰﾑ印刷
  void savePicture();   // ﾋﾟｸﾁｬｰ保存
  void finish();        // 終(ESC)
  void askRange();      // a click on 最大値=
  // The statistics as spoken by a letter key.
  QString readupText() const;

  const Distribution& distribution() const { return dist_; }
  int item() const { return item_; }

  PictureBox* Picture1 = nullptr;
  QLabel *lblITEM = nullptr, *lblN = nullptr, *Label12 = nullptr, *lblTOTAL = nullptr, *lblMEAN = nullptr,
         *lblMAX = nullptr, *lblMIN = nullptr, *lblSD = nullptr, *lblU = nullptr, *lblWIDTH = nullptr,
         *lblFILE = nullptr, *lblFST = nullptr, *lblLST = nullptr, *Label5 = nullptr;
  QPushButton *cmdCLUP = nullptr, *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr,
              *Command4 = nullptr, *Command5 = nullptr, *Command6 = nullptr, *Command7 = nullptr,
              *lblCR = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void load();
  void calcDistribution(int item);
  void askChartRange();
  void draw();
  void setLabels();
  void unloaded();

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  Distribution dist_;
  int item_ = 0;
  int64_t first_ = 1, last_ = 0;
};

}  // namespace vok
