#pragma once
// The great-circle distance between two places given by latitude and
// longitude in degree texts ("35.41.14.524": degrees, minutes, seconds,
// thousandths of a second), on a sphere of 40,000 km.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vok {

// Degrees to radians as the distance window has always converted them.
constexpr double kDegToRad = 0.017453292519444445;
constexpr double kEarthRadiusM = 6366197.723857773;

// The pieces of text between the delimiters: at least one; adjacent
// delimiters give empty pieces.
QStringList SplitString(const QString& text, const QString& delimiter);
// The degrees of a degree text; the sign of the whole comes from a leading
// "-" ("-0.30" is -0.5 degrees). What cannot be read counts 0.
double ParseDegree(const QString& text);

struct DistanceResult {
  int32_t distM = 0;  // metres, halves to even
  double angle = 0;   // radians between the places
  QString text;       // the six lines of the result label, CR LF between
};
// The distance from place A to place B (longitudes and latitudes as degree
// texts), in double precision throughout.
DistanceResult CalcDistance(const QString& lonA, const QString& latA, const QString& lonB, const QString& latB);

// The distance as written into the distance row: kilometres, "#####0.#".
QString distanceKmText(int32_t distM);

}  // namespace vok
