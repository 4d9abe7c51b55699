#include "waveform/SeriesView.h"

#include <cmath>

#include "store/FormatPattern.h"
#include "store/TextHelpers.h"

namespace vok {

bool magnifyUp(SeriesState& s) {
  if (!(s.vScale <= 1000000)) return false;
  s.vScale *= 1.5;
  return true;
}

bool magnifyDown(SeriesState& s) {
  if (s.vScale < 0.0000001) return false;
  s.vScale /= 1.5;
  return true;
}

bool stepNarrower(SeriesState& s) {
  if (s.twipsPerSample - 1 <= 1) return false;
  s.twipsPerSample -= 1;
  return true;
}

bool stepWider(SeriesState& s) {
  if (!std::isfinite(s.twipsPerSample + 1)) return false;
  s.twipsPerSample += 1;
  return true;
}

double zeroLineStep(Qt::KeyboardModifiers keys) {
  keys &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if (keys == Qt::ShiftModifier) return 200;
  if (keys == Qt::ControlModifier) return 2000;
  if (keys == (Qt::ShiftModifier | Qt::ControlModifier)) return 20000;
  if (keys == Qt::AltModifier) return 200000;
  return 10;
}

namespace {

// The sample number under x, as a whole part of the fraction.
double sampleUnder(const SeriesState& s, double x) {
  return static_cast<double>(s.viewFirst - 1) + std::floor(x / s.twipsPerSample);
}

}  // namespace

bool narrowTo(SeriesState& s, double startX, double x, double W) {
  if (!(s.twipsPerSample > 0)) return false;
  // Both ends within the series: a drag past the picture's edge ends at the
  // first or last sample, never at a record outside it.
  auto clampSample = [&](double v) {
    return static_cast<int64_t>(std::clamp(v, 1.0, static_cast<double>(std::max<int64_t>(s.count, 1))));
  };
  int64_t first = clampSample(sampleUnder(s, startX));
  int64_t last = clampSample(sampleUnder(s, x));
  if (std::llabs(last - first) < 3) return false;
  if (first > last) std::swap(first, last);
  s.viewFirst = first;
  s.viewLast = last;
  s.twipsPerSample = W / static_cast<double>(last - first + 1);
  return true;
}

GraphReadOut graphReadOut(const SeriesState& s, double X, double Y, double rate) {
  GraphReadOut r;
  if (!(s.twipsPerSample > 0)) return r;
  const double pos = static_cast<double>(s.viewFirst - 1) + X / s.twipsPerSample;
  // Outside the series there is no row to name.
  if (pos >= 1 && pos < static_cast<double>(s.count) + 1) {
    r.row = numText(static_cast<long long>(s.rowBase + static_cast<int64_t>(std::floor(pos))));
    // A record is one sample frame: the time of a row is its frame number
    // from the start of the file over the rate.
    r.time = rate == 0 ? QStringLiteral("?")
                       : fmt((static_cast<double>(s.rowBase) + pos - 1) / rate, QStringLiteral("#######.####"));
    r.position = numText(pos);
  }
  if (s.vScale != 0) r.value = fmt(s.polarity * (Y - s.zeroLineY) / s.vScale, QStringLiteral("#######.#####"));
  const double q = std::nearbyint(X / s.twipsPerSample);
  if (q >= 0 && q < static_cast<double>(s.waveSpec.size()))
    r.result = fmt(s.spec(static_cast<int64_t>(q)), QStringLiteral("#######.#######"));
  return r;
}

DragLabels dragLabels(const SeriesState& s, double startX, double x) {
  DragLabels d;
  if (!(s.twipsPerSample > 0)) return d;
  d.startText = QStringLiteral("ｻﾝﾌﾟﾙ") + numText(static_cast<long long>(sampleUnder(s, startX)));
  d.endText = QStringLiteral("ｻﾝﾌﾟﾙ") + numText(static_cast<long long>(sampleUnder(s, x)));
  return d;
}

}  // namespace vok
