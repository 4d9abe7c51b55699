#include "platform/Placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace vok {

QPoint placedUnder(const QRect& aboveFrame, const QSize& frameSize, const QRect& screen) {
  const int top = std::max(screen.top(), std::min(aboveFrame.bottom() + 1, screen.bottom() + 1 - frameSize.height()));
  const int left = std::max(screen.left(), std::min(aboveFrame.left(), screen.right() + 1 - frameSize.width()));
  return {left, top};
}

void placeUnder(QWidget* w, const QWidget* above) {
  if (!w || !above) return;
  // A window not shown yet has no frame: it gets the one the window above
  // has from the same window manager.
  QSize frame = w->frameGeometry().size();
  if (frame == w->size()) frame += above->frameGeometry().size() - above->size();
  const QScreen* s = above->screen();
  const QRect screen = s ? s->availableGeometry() : QRect(QPoint(0, 0), QSize(1 << 20, 1 << 20));
  // move() places the frame's corner, as frameGeometry reports it.
  w->move(placedUnder(above->frameGeometry(), frame, screen));
}

}  // namespace vok
