#pragma once
// A border fill on an image: from a seed pixel, every pixel that can be
// reached through its four neighbours without crossing the border colour
// takes the fill colour. Lines drawn without anti-aliasing (8-connected)
// close a region for it.
#include <QImage>
#include <QPoint>

namespace vok {

// Fills the region of seed bounded by border (colours compared without
// alpha). Nothing happens when the seed lies outside the image or on the
// border colour. Returns the number of pixels filled.
long borderFill(QImage& image, QPoint seed, QRgb border, QRgb fill);

}  // namespace vok
