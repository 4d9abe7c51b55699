/*
 * Works out the distance between two places on a sphere from longitudes and latitudes given as
 * text. CalcDistance parses each coordinate, turns each place into a point on the unit sphere and
 * takes the angle between the two. That angle times the earth's radius is the distance, and the
 * result carries a written report beside the numbers.
 */
#include "postal/Distance.h"

#include <cmath>

#include "store/FormatPattern.h"
#include "store/TextHelpers.h"

namespace vok {

QStringList SplitString(const QString& text, const QString& delimiter) {
  if (delimiter.isEmpty()) return {text};
  return text.split(delimiter);
}

// Dots part degrees, minutes, seconds and thousandths of a second, so the text is not a decimal
// number: "35.30.36" is 35 + 30/60 + 36/3600 = 35.51, and "35.5" is 35 degrees 5 minutes. Pieces
// after the fourth are ignored.
double ParseDegree(const QString& text) {
  if (text.isEmpty()) return 0;
  const QStringList pieces = SplitString(text, QStringLiteral("."));
  double degrees = Val(pieces[0]);
  // The sign is taken from the text because "-0" has no sign as a number to test: "-0.30" must
  // give -0.5.
  const double sign = trimHalfBlanks(pieces[0]).startsWith(u'-') ? -1 : 1;
  const double parts[] = {60, 3600, 3600000};
  for (int k = 1; k < pieces.size() && k <= 3; ++k) degrees += sign * Val(pieces[k]) / parts[k - 1];
  return degrees;
}

namespace {

struct Place {
  double x, y, z;
};

Place onSphere(double lonDeg, double latDeg) {
  const double lat = latDeg * kDegToRad, lon = lonDeg * kDegToRad;
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

QString posLine(const char* head, const Place& q) {
  auto c = [](double v) { return QString::number(static_cast<long long>(std::nearbyint(v * kEarthRadiusM))); };
  return QString::fromLatin1(head) + c(q.x) + QStringLiteral(" , ") + c(q.y) + QStringLiteral(" , ") + c(q.z) +
         QStringLiteral(" )");
}

QString fmt(double v, const char* pattern) { return formatNumber(v, QString::fromLatin1(pattern)).value_or(QString()); }

}  // namespace

QString distanceKmText(int32_t distM) { return fmt(distM / 1000.0, "#####0.#"); }

DistanceResult CalcDistance(const QString& lonA, const QString& latA, const QString& lonB, const QString& latB) {
  const Place a = onSphere(ParseDegree(lonA), ParseDegree(latA));
  const Place b = onSphere(ParseDegree(lonB), ParseDegree(latB));
  // atan2 of the cross and dot products keeps its precision for places close
  // together and for places nearly opposite.
  const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
  const double cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z, cz = a.x * b.y - a.y * b.x;
  DistanceResult r;
  r.angle = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot);
  // The angle lies between 0 and pi, so the distance is at most half the earth's girth, about 20
  // million metres, which fits 32 bits.
  r.distM = static_cast<int32_t>(std::nearbyint(r.angle * kEarthRadiusM));
  const QString crlf = QStringLiteral("\r\n");
  r.text = posLine("Pos1 = ( ", a) + crlf + posLine("Pos2 = ( ", b) + crlf + crlf + fmt(r.distM, "########0") +
           QStringLiteral(" m ") + crlf + distanceKmText(r.distM) + QStringLiteral(" km ") + crlf +
           fmt(r.angle / kDegToRad * 100 / 100, "##0.####") + QStringLiteral(" degree");
  return r;
}

}  // namespace vok
