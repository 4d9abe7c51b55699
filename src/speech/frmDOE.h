#pragma once
// The progress window of long operations, with its stop button. The stop
// flag is msgVar(0): 0 while the operation may go on, 1 once stopped.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "app/Program.h"

namespace vok {

class frmDOE : public QWidget {
  Q_OBJECT
 public:
  explicit frmDOE(Program& p);
  Program& program() { return p_; }

  QLabel* Label1;  // message line
  QLabel* Label2;  // progress line
  QLabel* Label3;
  QLabel* Label4;
  QPushButton* Command1;  // "中止（ESC)"
  QTimer* Timer1;         // progress speech every 3 s

  // Shows the window for an operation (its opening announcement) and puts
  // the focus on the stop button.
  void showForOperation();
  // The operation's own close at its end.
  void closeWindow();
  // The stop button.
  void stop();
  // The timer's announcement: the progress line and the message.
  void speakProgress();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  Program& p_;
  bool closed_ = false;
  bool focusAnnounced_ = false;
};

// The window of p's running operation, if any.
frmDOE* progressWindow(const Program& p);
// Touching the window creates it: the stop flag is 0, the window stands
// under the main window and, at speech level 1, its timer runs.
frmDOE* touchProgressWindow(Program& p);

// The protocol of the callers: show with a message, set the progress line
// (a percentage, see ProgressPort::percentText, or a text of the caller's
// own), close.
// Updates after the window has closed are ignored, so that a stopped
// operation's last update does not bring the window (and a cleared flag)
// back.
// Without stoppable the stop button is disabled and the window cannot be
// closed until the operation closes it.
void progressShow(Program& p, const QString& message, bool stoppable = true);
void progressLine(Program& p, const QString& line);
// The message line (Label1) of the shown window.
void progressMessage(Program& p, const QString& text);
void progressClose(Program& p);

}  // namespace vok
