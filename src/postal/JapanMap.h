#pragma once
// The prefecture map: the outline file, the blank map drawn from it, the
// colours of the classes and the division of 47 values into classes.
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vok {

constexpr int kMapWidthPx = 634, kMapHeightPx = 685;
// The grey band at the bottom of the map, under the legend: no outline
// reaches it.
constexpr int kMapBandTopPx = 644;
// The outline file beside the program.
inline const char* const kMapFileName = "japan-map.txt";

// One prefecture of the outline file, by JIS code 1..47: its closed
// outlines and the pixel its fill starts from.
struct PrefectureShape {
  int code = 0;
  QPoint seed;
  std::vector<QPolygon> outlines;
};

// The 47 prefectures of the file in code order; empty when the file cannot
// be read or does not hold them all.
std::vector<PrefectureShape> loadPrefectureShapes(const QString& path);

// The blank map: white, every outline one pixel of pure black (no
// anti-aliasing, so that each region stays closed), the grey band below.
QImage drawBlankMap(const std::vector<PrefectureShape>& shapes);

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Colour of class i of n in scheme 1..6 (白黒 赤 青 黄色 緑 茶色); class 0 is
// white. Nothing when the scheme is not 1..6 or n not 2..13.
std::optional<Rgb> getRGB(int scheme, double n, int i);

// The division of one record's 47 values into classes of equal width.
struct MapClasses {
  double minimum = 0, maximum = 0, width = 0;
  // Class of each prefecture (index 0 = code 1): 1..classCount, 0 for a
  // value of exactly 0.
  std::array<int, 47> classOf{};
  // The label texts: maximum, minimum, class count, class width.
  QString maxText, minText, countText, widthText;
};
// classCount >= 2. When all values are equal every prefecture takes class 1
// (width 0), a 0 staying white.
MapClasses divideIntoClasses(const std::array<double, 47>& values, int classCount);

}  // namespace vok
