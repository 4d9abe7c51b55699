#pragma once
// The picture box of the windows: a widget showing a PictureCanvas (see
// PictureCanvas.h for the drawing calls, the units and the colours) inside
// a sunken border of 2 pixels a side.
//
//   auto* box = new PictureBox(this, 6930, 3612);  // outer size, twips
//   box->setBackColor(SysColor::Window);
//   box->cls();
//   box->line(0, 0, 1500, 1500, 255);
//   pictureBytes(box->image(), bytes);
//
// The widget's size and the canvas's outer size are one: setOuterSize()
// resizes the widget, and a layout that resizes the widget resizes the
// canvas. The drawing is kept in the image whatever happens to the widget.
// Mouse events arrive in the scale (twips, offsets applied).
#include <QWidget>
#include <functional>

#include "platform/PictureCanvas.h"

namespace vok {

struct PictureMouse {
  double x = 0, y = 0;  // twips in the scale in force
  Qt::MouseButton button = Qt::NoButton;  // the button pressed or released
  Qt::MouseButtons buttons;                // the buttons held
  Qt::KeyboardModifiers modifiers;
};

class PictureBox : public QWidget, public PictureCanvas {
 public:
  // Outer size in twips (border included).
  explicit PictureBox(QWidget* parent = nullptr, int outerWidthTw = 4800, int outerHeightTw = 3600);

  // Place and outer size in the parent, in twips.
  void setGeometryTw(int left, int top, int outerWidthTw, int outerHeightTw);
  void setOuterSize(double widthTw, double heightTw) override;

  // Mouse handlers of the window (any may stay empty).
  std::function<void(const PictureMouse&)> mouseDown, mouseMove, mouseUp;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void repaintNeeded() override { update(); }

 private:
  PictureMouse mouseAt(const QMouseEvent* e) const;
};

}  // namespace vok
