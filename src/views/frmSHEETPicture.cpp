/*
 * Implements a picture box that remembers its texts and lines and repaints them whenever Qt asks.
 * The setters change the stored list and call update, so several changes in a row can end in one
 * paintEvent. Positions stay in twips and become pixels only when the widget is placed or painted;
 * mouse positions go the other way before the handlers get them.
 */
#include "views/frmSHEETPicture.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "platform/Twips.h"

namespace vok {
namespace {

// Pixel to twips for a mouse position (whole twips, as the platform gives).
int toTw(double px) { return static_cast<int>(std::lround(px * kTwipsPerPixel)); }

}  // namespace

// WA_OpaquePaintEvent stops Qt from erasing the background, so paintEvent must fill the whole
// exposed area itself.
SheetPicture::SheetPicture(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

// The values are kept as given, so setLeftTw and setTopTw can change one of them without pixel
// rounding creeping into the others.
void SheetPicture::setTwips(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  setGeometry(twipsToPx(left), twipsToPx(top), std::max(0, twipsToPx(width)), std::max(0, twipsToPx(height)));
}

void SheetPicture::setBack(unsigned bgr) {
  if (back_ == bgr) return;
  back_ = bgr;
  update();
}

void SheetPicture::cls() {
  texts_.clear();
  update();
}

void SheetPicture::print(int xTw, int yTw, const QString& text) {
  texts_.push_back({xTw, yTw, text});
  update();
}

void SheetPicture::setTexts(std::vector<SheetText> texts) {
  texts_ = std::move(texts);
  update();
}

int SheetPicture::addLine() {
  lines_.push_back({});
  return static_cast<int>(lines_.size()) - 1;
}

// k must come from addLine, as the vector is indexed directly.
void SheetPicture::setLine(int k, const SheetLine& l) {
  lines_[static_cast<size_t>(k)] = l;
  update();
}

void SheetPicture::paintEvent(QPaintEvent* e) {
  QPainter g(this);
  const QRect area = e->rect();
  g.fillRect(area, QColor(bgrRed(back_), bgrGreen(back_), bgrBlue(back_)));
  g.setFont(font());
  g.setPen(Qt::black);
  const QFontMetrics fm(font());
  const int ascent = fm.ascent();
  const int lineH = fm.height();
  for (const SheetText& t : texts_) {
    int x = twipsToPx(t.x), y = twipsToPx(t.y);
    if (y > area.bottom() || y + lineH < area.top() || x > area.right()) continue;
    // Monospaced: a text never reaches further right than two pixels per
    // character of font height; skip texts wholly left of the area.
    if (x + static_cast<int>(t.text.size()) * lineH < area.left()) continue;
    // A stored y is the text's top edge, while drawText wants the baseline, hence the ascent.
    g.drawText(x, y + ascent, t.text);
  }
  // Lines come after the texts and so lie over them.
  for (const SheetLine& l : lines_)
    g.drawLine(twipsToPx(l.x1), twipsToPx(l.y1), twipsToPx(l.x2), twipsToPx(l.y2));
}

void SheetPicture::mousePressEvent(QMouseEvent* e) {
  if (onDown) onDown(e->button(), toTw(e->position().x()), toTw(e->position().y()));
}

void SheetPicture::mouseReleaseEvent(QMouseEvent* e) {
  if (onUp) onUp(e->button(), toTw(e->position().x()), toTw(e->position().y()));
}

void SheetPicture::mouseMoveEvent(QMouseEvent* e) {
  if (onMove && e->buttons() != Qt::NoButton) onMove(e->buttons(), toTw(e->position().x()), toTw(e->position().y()));
}

}  // namespace vok
