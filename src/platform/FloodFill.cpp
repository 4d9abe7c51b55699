#include "platform/FloodFill.h"

#include <vector>

namespace vok {

long borderFill(QImage& image, QPoint seed, QRgb border, QRgb fill) {
  if (!image.rect().contains(seed)) return 0;
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  const QRgb edge = border & 0xFFFFFF;
  auto line = [&image](int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)); };
  if ((line(seed.y())[seed.x()] & 0xFFFFFF) == edge) return 0;
  // Done marks every pixel taken, so a fill colour equal to what is
  // already there cannot make the fill run for ever.
  std::vector<unsigned char> done(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  auto open = [&](int x, int y) {
    return !done[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] &&
           (line(y)[x] & 0xFFFFFF) != edge;
  };
  std::vector<QPoint> stack{seed};
  long count = 0;
  while (!stack.empty()) {
    QPoint s = stack.back();
    stack.pop_back();
    const int y = s.y();
    if (!open(s.x(), y)) continue;
    int left = s.x(), right = s.x();
    while (left > 0 && open(left - 1, y)) --left;
    while (right < w - 1 && open(right + 1, y)) ++right;
    QRgb* row = line(y);
    for (int x = left; x <= right; ++x) {
      row[x] = (row[x] & 0xFF000000) | (fill & 0xFFFFFF);
      done[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 1;
    }
    count += right - left + 1;
    // One seed per run of open pixels above and below.
    for (int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool inRun = false;
      for (int x = left; x <= right; ++x) {
        bool o = open(x, ny);
        if (o && !inRun) stack.push_back({x, ny});
        inRun = o;
      }
    }
  }
  return count;
}

}  // namespace vok
