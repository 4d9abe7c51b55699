#pragma once
// The cluster analysis window "クラスタ分析法": the distance (for records as
// objects) and the merging method, the process listing and the dendrogram
// asked for, 実行 and 中止. It stays open after a run so that the run can
// be repeated with other choices; each run adds a block to KEKKA.TXT and
// to the viewer.
#include <QDialog>

#include "app/Program.h"
#include "stats/multivariate/Cluster.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vok {

class SpeakingWindow;

class FrmCLUS : public QDialog {
 public:
  // Shows the window modeless, loaded anew when it was not open.
  static FrmCLUS* open(Program& p);
  static FrmCLUS* existing(Program& p);
  explicit FrmCLUS(Program& p);
  ~FrmCLUS() override;

  // The whole run: "" when it went through, else the data error.
  QString clus();
  void run();     // Command1: the error in the cluster error box
  void cancel();  // Command2 and Esc

  // The choices of the option buttons.
  DistanceKind distanceKind() const;
  ClusterMethod method() const;

  QGroupBox* Frame1 = nullptr;  // 距離マトリックスの種類
  QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr, *Option4 = nullptr;
  QLineEdit* Text1 = nullptr;  // the Minkowski exponent
  QGroupBox* Frame2 = nullptr;  // クラスタ分析法
  QRadioButton *Option5 = nullptr, *Option7 = nullptr, *Option8 = nullptr, *Option9 = nullptr, *Option10 = nullptr,
               *Option11 = nullptr, *Option12 = nullptr;
  QCheckBox* Check1 = nullptr;  // プロセス出力
  QCheckBox* Check2 = nullptr;  // デンドログラム描記
  QPushButton* Command1 = nullptr;  // 実行
  QPushButton* Command2 = nullptr;  // 中止

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override { cancel(); }

 private:
  // What closing the window unloads with it.
  void formUnload();
  void release();
  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
};

}  // namespace vok
