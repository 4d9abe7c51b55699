/*
 * Reads the prefecture outlines from a text file, draws them as a blank map, and does the
 * arithmetic for colouring it. The loader is strict: one malformed line or a wrong count gives an
 * empty list, never a partial map. The class numbers from divideIntoClasses are the i that getRGB
 * turns into a colour, with 0 meaning white in both.
 */
#include "postal/JapanMap.h"

#include <QFile>
#include <QPainter>
#include <QTextStream>
#include <cmath>

#include "store/FormatPattern.h"

namespace vok {

// A line "P code x y" opens a prefecture, and each following line of "x,y" pairs is one outline of
// it. Blank lines and lines starting with # are skipped.
std::vector<PrefectureShape> loadPrefectureShapes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  std::vector<PrefectureShape> out;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
    if (parts[0] == u"P") {
      if (parts.size() != 4) return {};
      out.push_back({parts[1].toInt(), QPoint(parts[2].toInt(), parts[3].toInt()), {}});
      // The list size after the push must equal the code, so codes run 1, 2, 3 without gaps or
      // repeats and index k holds code k + 1.
      if (out.back().code != static_cast<int>(out.size())) return {};
      continue;
    }
    if (out.empty()) return {};
    QPolygon poly;
    for (const QString& pair : parts) {
      const auto xy = pair.split(u',');
      bool okX = false, okY = false;
      // A piece without exactly two parts leaves both flags false, so the test below rejects it
      // too.
      if (xy.size() == 2) poly << QPoint(xy[0].toInt(&okX), xy[1].toInt(&okY));
      if (!okX || !okY) return {};
    }
    out.back().outlines.push_back(poly);
  }
  if (out.size() != 47) return {};
  return out;
}

QImage drawBlankMap(const std::vector<PrefectureShape>& shapes) {
  QImage img(kMapWidthPx, kMapHeightPx, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing, false);
  g.fillRect(0, kMapBandTopPx, kMapWidthPx, kMapHeightPx - kMapBandTopPx, QColor(192, 192, 192));
  g.setPen(QPen(Qt::black, 0));
  g.setBrush(Qt::NoBrush);
  for (const auto& s : shapes)
    for (const auto& poly : s.outlines) g.drawPolygon(poly);
  return img;
}

std::optional<Rgb> getRGB(int scheme, double n, int i) {
  if (scheme < 1 || scheme > 6 || n < 2 || n > 13) return std::nullopt;
  if (i <= 0) return Rgb{255, 255, 255};
  // Scheme 2 with n = 5 and i = 5 gives a = 1 and the colour 192, 0, 130, as 192.5 goes to the
  // even 192.
  const double a = i / n;
  // Halves go to the even integer.
  auto part = [a](double base, double step) { return static_cast<int>(std::nearbyint(base - step * a)); };
  switch (scheme) {
    case 1: return Rgb{part(265, 255), part(265, 255), part(265, 255)};
    case 2: return Rgb{part(255, 62.5), part(255, 255), part(255, 125)};
    case 3: return Rgb{part(255, 255), part(255, 255), part(255, 125)};
    case 4: return Rgb{part(255, 62.5), part(255, 62.5), part(255, 125)};
    case 5: return Rgb{part(255, 125), part(255, 62.5), part(255, 125)};
    default: return Rgb{part(255, 125), part(255, 255), part(255, 255)};
  }
}

MapClasses divideIntoClasses(const std::array<double, 47>& values, int classCount) {
  MapClasses m;
  m.minimum = m.maximum = values[0];
  for (double v : values) {
    m.minimum = std::min(m.minimum, v);
    m.maximum = std::max(m.maximum, v);
  }
  m.width = (m.maximum - m.minimum) / classCount;
  auto fmt = [](double v, const char* pattern) { return formatNumber(v, QString::fromLatin1(pattern)).value_or(QString()); };
  m.maxText = fmt(m.maximum, "##0.000");
  m.minText = fmt(m.minimum, "##0.000");
  m.countText = fmt(classCount, "##0");
  m.widthText = fmt(m.width, "##.0000");
  for (size_t k = 0; k < values.size(); ++k) {
    int c = 1;
    if (m.width > 0) {
      // With values from 10 to 50 in 4 classes the width is 10: 25 falls in class 2, while 50
      // computes to 5 and is capped to 4.
      c = static_cast<int>(std::floor((values[k] - m.minimum) / m.width + 1));
      if (c > classCount) c = classCount;
    }
    // Comes last so that a 0 stays white whatever class it computed to, though it still counted
    // towards the minimum and maximum.
    if (values[k] == 0) c = 0;
    m.classOf[k] = c;
  }
  return m;
}

}  // namespace vok
