#pragma once
// The baseline window of the waveform viewer: the mean of one channel over
// a typed range of samples, shown as the channel's zero level and marked
// on the viewer's picture by a line drawn with the not-XOR pen (drawn
// again, it goes away). The calibration boxes below it have no behaviour.
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class FrmGSR;

class frmCAL : public QWidget {
 public:
  explicit frmCAL(FrmGSR& viewer);

  // Range entry (Command1 getting the focus): the marker toggled, the
  // range boxes enabled, the focus in the first.
  void startRange();
  // "計算": the baseline computed, shown and marked.
  void compute();

  QLabel* Label10 = nullptr;  // 設定ﾁｬﾝﾈﾙ
  QLineEdit* txtCH = nullptr;
  QLabel* Label14 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;  // the baseline
  QLabel* Label12 = nullptr;   // its unit
  QFrame* Shape1 = nullptr;
  QPushButton* Command1 = nullptr;  // 2点間平均値による設定/解除
  QLineEdit* Text2 = nullptr;       // first sample
  QLabel* Label2 = nullptr;         // ～
  QLineEdit* Text3 = nullptr;       // last sample
  QPushButton* Command2 = nullptr;  // 計算
  QCheckBox* Check1 = nullptr;      // ｻﾝﾌﾟﾙ点/時点
  QLabel* Label3 = nullptr;         // cal換算率
  QPushButton* Command3 = nullptr;  // ﾏｳｽ操作による設定
  QLabel* Label6 = nullptr;
  QLineEdit* Text4 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Text5 = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* Text6 = nullptr;
  QFrame* Shape2 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label13 = nullptr;
  QFrame* Line1 = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  FrmGSR& viewer_;
};

}  // namespace vok
