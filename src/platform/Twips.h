#pragma once
// Positions and sizes given in twips: 1440 twips to the inch, 15 to a pixel
// at 96 dpi. Converted once, here.
namespace vok {
constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPx(int twips) { return twips / kTwipsPerPixel; }
constexpr int pxToTwips(int px) { return px * kTwipsPerPixel; }
}  // namespace vok
