#pragma once
// The window "電話をかける": dials the telephone number of the current cell
// through a modem on a serial port, so that the user only picks up the
// handset; tone or pulse and the port are kept in "vokTEL".
#include <QWidget>

#include "app/Program.h"
#include "postal/Telephone.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSerialPort;

namespace vok {

class SpeakingWindow;

class frmTEL : public QWidget {
 public:
  // The one telephone window of p, created on first use.
  static frmTEL* instance(Program& p);
  // The window if it was created, else nullptr.
  static frmTEL* existing(const Program& p);
  explicit frmTEL(Program& p);
  ~frmTEL() override;

  // Loads the window when it is not loaded (settings read and shown) and
  // shows it modeless.
  void open();
  bool isLoaded() const { return loaded_; }
  // ダイアル: dials, or after dialling hangs up.
  void dialOrHangUp();
  // 中止(ESC): keeps the settings and unloads.
  void closeKeeping();

  // Sets the port of the settings read at load up through the polled serial
  // port (14400 bits per second, NUL bytes dropped, "~" for bytes with a
  // parity error); the device is closed again when it returns. Not used by
  // dialling. Raises SerialError when the device cannot be opened.
  void phoneseting();

  TelSettings settings() const { return {telKind, telPort}; }

  QLineEdit* Text1 = nullptr;        // the number
  QPushButton* Command1 = nullptr;   // ダイアル
  QPushButton* Command2 = nullptr;   // 中止(ESC)
  QCheckBox* Check1 = nullptr;       // tone dialling
  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;   // COM1
  QRadioButton* Option2 = nullptr;   // COM2
  QRadioButton* Option3 = nullptr;   // COM3
  QLabel* Picture1 = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void load();
  // Unloads; the port is closed, the main window redrawn and given the focus.
  void unload();
  void dial();
  void hangUp();
  // Any failure of the port: closed, both captions back, the user told.
  void dialFailed();
  void fillNumber(bool speak);
  QString portName() const;
  void speakControl(QWidget* w);
  bool keyPress(QWidget* w, QKeyEvent* e);
  void keyRelease(QWidget* w, QKeyEvent* e);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  QSerialPort* PDQComm1 = nullptr;
  QString telKind, telPort;
  bool loaded_ = false;
  bool quiet_ = false;  // the window changes its own controls
};

}  // namespace vok
