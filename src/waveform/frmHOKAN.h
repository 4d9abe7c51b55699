#pragma once
// The result window of the series graph: the curve of the last analysis in
// the graph's mapping, or the amplitude spectrum with its own
// magnification, scrolling and read-out under the mouse.
#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace vok {

class FrmFrir;
class PictureBox;

class frmHOKAN : public QWidget {
 public:
  explicit frmHOKAN(FrmFrir* graph);

  // The spectrum redrawn with the magnifications in Label1 and Label2.
  void P1draw();
  // The buttons "▲", "▼", "←", "→".
  void magnifyUp();
  void magnifyDown();
  void stepLeft();
  void stepRight();
  // The window-function options: 0 none, 1 Hann, 2 Hamming.
  void chooseWindow(int window);
  // The read-out at (X, Y) of the picture.
  void readOut(double X, double Y);
  // Lays the scroll bars along the picture.
  void layoutAround();

  PictureBox* Picture1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
  QPushButton *Command5 = nullptr, *Command6 = nullptr;
  QScrollBar *HScroll1 = nullptr, *VScroll1 = nullptr;
  QLineEdit *Text1 = nullptr, *Text2 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QPointer<FrmFrir> graph_;
  double specStep_ = 0;
};

}  // namespace vok
