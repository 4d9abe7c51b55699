/*
 * Shows a canvas's image inside a sunken frame and turns Qt's mouse events into positions in the
 * canvas's scale. Size changes run both ways: setOuterSize() sets the canvas and then the widget,
 * while resizeEvent() carries a layout's size back to the canvas.
 */
#include "platform/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

#include "platform/Twips.h"

namespace vok {

namespace {
constexpr int kBorderPx = 2;

// The outer size in pixels of an outer size in twips, rounded as the canvas
// rounds its inner size: the widget and its canvas never differ by a pixel.
int outerPx(int outerTw) {
  // The border is taken off before rounding and added again in whole pixels. At 15 twips a pixel,
  // 3612 becomes 3552 / 15 = 236.8, so 237 + 4 = 241.
  return static_cast<int>(std::lround(static_cast<double>(outerTw - pxToTwips(2 * kBorderPx)) / kTwipsPerPixel)) +
         2 * kBorderPx;
}
}  // namespace
PictureBox::PictureBox(QWidget* parent, int outerWidthTw, int outerHeightTw)
    : QWidget(parent),
      PictureCanvas(outerWidthTw - pxToTwips(2 * kBorderPx), outerHeightTw - pxToTwips(2 * kBorderPx), kBorderPx) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  resize(outerPx(outerWidthTw), outerPx(outerHeightTw));
}

void PictureBox::setGeometryTw(int left, int top, int outerWidthTw, int outerHeightTw) {
  setGeometry(twipsToPx(left), twipsToPx(top), outerPx(outerWidthTw), outerPx(outerHeightTw));
}

void PictureBox::setOuterSize(double widthTw, double heightTw) {
  PictureCanvas::setOuterSize(widthTw, heightTw);
  // The resize event this causes finds the canvas already at that size, and setInnerPx() returns
  // early.
  resize(innerWidthPx() + 2 * borderPx(), innerHeightPx() + 2 * borderPx());
}

QSize PictureBox::sizeHint() const { return {innerWidthPx() + 2 * borderPx(), innerHeightPx() + 2 * borderPx()}; }

void PictureBox::resizeEvent(QResizeEvent*) {
  setInnerPx(width() - 2 * borderPx(), height() - 2 * borderPx());
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter pt(this);
  const int b = borderPx();
  // The widget is declared opaque, so Qt erases nothing beforehand and every pixel has to be
  // painted here.
  pt.fillRect(rect(), palette().color(QPalette::Window));
  pt.drawImage(QPoint(b, b), surface(), QRect(0, 0, innerWidthPx(), innerHeightPx()));
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.rect = rect();
  frame.lineWidth = b / 2;
  frame.midLineWidth = 0;
  frame.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_Frame, &frame, &pt, this);
}

PictureMouse PictureBox::mouseAt(const QMouseEvent* e) const {
  PictureMouse m;
  // Event positions count from the widget's corner; without the border, the canvas's first pixel
  // is 0, 0. A pointer on the left or top border gives a position before the scale's origin.
  const QPoint px = e->position().toPoint() - QPoint(borderPx(), borderPx());
  const QPointF at = fromPixel(px);
  m.x = at.x();
  m.y = at.y();
  m.button = e->button();
  m.buttons = e->buttons();
  m.modifiers = e->modifiers();
  return m;
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
  if (mouseDown) mouseDown(mouseAt(e));
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
  if (mouseMove) mouseMove(mouseAt(e));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
  if (mouseUp) mouseUp(mouseAt(e));
}

}  // namespace vok
