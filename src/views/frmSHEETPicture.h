#pragma once
// A picture box of the sheet view: a back colour, texts printed at twip
// positions, a few lines, and its place in its container kept in twips.
// It keeps what was printed (a display list) and paints it on demand.
#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>
#include <vector>

#include "views/frmSHEETDraw.h"

namespace vok {

class SheetPicture : public QWidget {
 public:
  explicit SheetPicture(QWidget* parent);

  // Place and size in twips, as set; the widget follows in pixels.
  void setTwips(int left, int top, int width, int height);
  void setLeftTw(int left) { setTwips(left, top_, width_, height_); }
  void setTopTw(int top) { setTwips(left_, top, width_, height_); }
  int leftTw() const { return left_; }
  int topTw() const { return top_; }
  int widthTw() const { return width_; }
  int heightTw() const { return height_; }

  void setBack(unsigned bgr);  // &HBBGGRR
  unsigned back() const { return back_; }

  void cls();
  void print(int xTw, int yTw, const QString& text);
  // Replaces all printed texts at once.
  void setTexts(std::vector<SheetText> texts);
  const std::vector<SheetText>& texts() const { return texts_; }
  // The text printed last, or "" (what the entry cell shows).
  QString lastText() const { return texts_.empty() ? QString() : texts_.back().text; }

  // Lines inside the box; index as returned by addLine.
  int addLine();
  void setLine(int k, const SheetLine& l);
  const SheetLine& line(int k) const { return lines_[static_cast<size_t>(k)]; }

  // Mouse handlers, with positions in twips inside the box.
  std::function<void(Qt::MouseButton, int x, int y)> onDown, onUp;
  std::function<void(Qt::MouseButtons, int x, int y)> onMove;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  unsigned back_ = 0xFFFFFF;
  std::vector<SheetText> texts_;
  std::vector<SheetLine> lines_;
};

}  // namespace vok
