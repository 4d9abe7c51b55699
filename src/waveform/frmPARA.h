#pragma once
// The display parameters of the waveform viewer: what the file's header
// says, the display units and start number, and per channel the
// magnification, centre and smoothing in a grid whose cells are typed in
// through the box Text1. "設定" applies them and redraws; "CAL設定" opens
// the baseline window.
#include <QWidget>

#include "waveform/GSR.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vok {

class FrmGSR;

class frmPARA : public QWidget {
 public:
  explicit frmPARA(FrmGSR& viewer);

  // The labels and boxes of the display units and the start number, as
  // the preparation sets them.
  void showUnits(const GsrState& s);
  // gsrShowParams: the header values and the grid.
  void gsrShowParams(const GsrState& s);
  // gsrReadParams: the grid and the boxes back into s. A value that is not
  // a whole number in its range, a unit or a smoothing below 1 is refused:
  // a beep, the focus on it, nothing taken; false then.
  bool gsrReadParams(GsrState& s);

  // The buttons.
  void apply();     // Command1 設定
  void openCal();   // cmdCAL CAL設定

  QLabel* lblFILE = nullptr;
  QLabel* lblDATE = nullptr;
  QLabel* lblRANGE = nullptr;
  QLabel* lblSIGS = nullptr;
  QLabel* lblSUMPLES = nullptr;
  QLabel* lblINTERVAL = nullptr;
  QLabel* lblSM = nullptr;
  QLabel* lblSW = nullptr;
  QLineEdit* txtSW = nullptr;
  QLabel* lblSH = nullptr;
  QLineEdit* txtSH = nullptr;
  QLabel* lblHPOINTST = nullptr;
  QLabel* label2 = nullptr;  // 表示先頭点
  QLineEdit* Text2 = nullptr;
  QLabel* lblHW = nullptr;
  QLabel* Label11 = nullptr;  // ～
  QLabel* lblTEXT3 = nullptr;
  QTableWidget* Grid1 = nullptr;
  QLineEdit* Text1 = nullptr;  // the cell editor
  QPushButton* Command1 = nullptr;  // 設定
  QPushButton* cmdCAL = nullptr;    // CAL設定

 private:
  void setCell(int row, int col, const QString& text);
  QString cell(int row, int col) const;

  FrmGSR& viewer_;
};

}  // namespace vok
