#pragma once
// The waveform viewer: the traces of a measurement file, one band per
// channel, a screenful at a time. It holds the viewer's module state and
// its reader, which live as long as the window (closing only hides it),
// and its three helper windows: the parameter window, the baseline window
// and the working indicator. It reads its own file and never touches the
// document of the main window.
#include <QWidget>

#include "app/Program.h"
#include "waveform/GSR.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class PictureBox;
class frmCAL;
class frmM;
class frmPARA;

class FrmGSR : public QWidget {
 public:
  static FrmGSR* instance(Program& p);
  static FrmGSR* existing(Program& p);
  explicit FrmGSR(Program& p);
  ~FrmGSR() override;

  // The load step: the parameter window shown, then the viewer, the focus
  // in the file name.
  void load();

  // The module's procedures that need the windows.
  // Prepares the viewer for gsr.file: "" on success, else why not.
  QString gsrInit();
  // Reopens gsr.file and reads its header again; false when refused (the
  // user was told).
  bool gsrReadHeader();
  // Draws one screenful from the reader with the working indicator, the
  // sample numbers in the parameter window and "続表示" set.
  void drawScreen();

  // The selected channel (lblCH), kept equal to the baseline window's box.
  void setChannelText(const QString& text);
  // The picture's marker line at y toggled.
  void toggleMarker(double y);

  // The buttons.
  void clearPicture();   // Command7 クリア
  void display();        // Command5 表示
  void printPicture();   // Command6 印刷
  void savePicture();    // Command13 画像ｾｰﾌﾞ
  void showParams();     // Command14 表示ﾊﾟﾗﾒﾀ
  void endProgram();     // Command8 終了
  void nextScreen();     // Command16 続表示
  void initialState();   // Command15 初期状態
  // A click on lblCH: the next channel.
  void nextChannel();

  frmPARA* para() const { return para_; }
  // The baseline window; created hidden when asked to.
  frmCAL* cal(bool create);
  frmM* working() const { return working_; }

  GsrState gsr;
  WaveformReader reader;

  QLabel* Label3 = nullptr;  // ﾌｧｲﾙ
  QLineEdit* Text1 = nullptr;
  QLabel* Label1 = nullptr;  // X軸
  QLabel* lblX = nullptr;
  QCheckBox* Check1 = nullptr;
  QLabel* label4 = nullptr;  // CH
  QLabel* lblCH = nullptr;
  QLabel* Label2 = nullptr;  // Y軸
  QLabel* lblDATA = nullptr;
  QCheckBox* Check2 = nullptr;  // the baseline in the value unit
  PictureBox* Picture1 = nullptr;
  QPushButton* Command7 = nullptr;   // クリア
  QPushButton* Command5 = nullptr;   // 表示
  QPushButton* Command6 = nullptr;   // 印刷
  QPushButton* Command13 = nullptr;  // 画像ｾｰﾌﾞ
  QPushButton* Command14 = nullptr;  // 表示ﾊﾟﾗﾒﾀ
  QPushButton* Command8 = nullptr;   // 終了
  QPushButton* Command16 = nullptr;  // 続表示
  QPushButton* Command15 = nullptr;  // 初期状態

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  enum class HeaderRead { Ok, DiskError, Abort, Ignore };
  HeaderRead openAndReadHeader(bool byItems);
  // A start number typed as text, as a 32-bit whole number; refused (beep)
  // when it has no such value.
  bool startNumber(const QString& text, int32_t& out) const;

  Program& p_;
  frmPARA* para_ = nullptr;
  frmCAL* cal_ = nullptr;
  frmM* working_ = nullptr;
};

// The title of the plain message boxes: the program's.
QString viewerMessageTitle();

}  // namespace vok
