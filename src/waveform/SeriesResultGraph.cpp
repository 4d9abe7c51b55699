/*
 * Draws a stored analysis result on a picture and turns mouse positions back into sample numbers,
 * frequencies and values. drawResult picks the curve or spectrum form by result kind, while
 * drawSpectrum takes its own magnifications. Both feed points in order of x to a Trace, which
 * joins them or draws dots and reports a coordinate out of range; the drawing then stops at once,
 * leaving what is already on the picture. The spectrum's axis comes last, so a stopped spectrum
 * has none. Values are read from waveSpec, starting at index 1.
 */
#include "waveform/SeriesResultGraph.h"

#include <cmath>
#include <optional>

#include "store/FormatPattern.h"
#include "platform/PictureCanvas.h"
#include "store/TextHelpers.h"

namespace vok {

// Kind 1 takes no suffix; an unknown kind gives a null string.
QString resultCaption(int kind, const QString& suffix) {
  switch (kind) {
    case 1:
      return QStringLiteral("ラグランジェ補完グラフ");
    case 2:
      return QStringLiteral("移動平均グラフ") + QStringLiteral("w=") + suffix;
    case 3:
      return QStringLiteral("境界値による平滑化グラフ") + QStringLiteral("s=") + suffix;
    case 4:
      return QStringLiteral("最小二乗法による平滑化グラフ") + suffix;
    case 5:
      return QStringLiteral("フーリエ変換") + suffix;
    default:
      return QString();
  }
}

namespace {

// Coordinates past this are an overflow of the picture's integer twips.
constexpr double kCoordLimit = 2147483647.0;
// The finite test also turns away NaN and infinity, which come from overflowing magnifications.
bool fits(double x, double y) {
  return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kCoordLimit && std::fabs(y) <= kCoordLimit;
}

// A line that follows points and leaves gaps: a gap moves the next
// segment's start to the gap's x at the last height.
class Trace {
 public:
  Trace(PictureCanvas& pic, uint32_t color, bool dots) : pic_(pic), color_(color), dots_(dots) {}
  bool to(double x, double y) {
    // The test precedes any drawing, so a refused point leaves both the picture and the trace's
    // position unchanged.
    if (!fits(x, y)) return false;
    if (dots_)
      pic_.circle(x, y, 20, color_);
    else if (started_)
      pic_.line(curX_, curY_, x, y, color_);
    // In line mode the first point draws nothing and only sets the start of the next segment.
    curX_ = x, curY_ = y, started_ = true;
    return true;
  }
  // A gap at x; before anything was drawn, top is the height to start from.
  bool gap(double x, std::optional<double> top = {}) {
    if (!std::isfinite(x)) return false;
    // A leading gap without a start height is ignored, so the line begins at the first real point.
    if (!started_ && !top) return true;
    if (!started_) curY_ = *top, started_ = true;
    // Only x moves. After a point at (10, 5) and a gap at 20, a point at (30, 8) is joined from
    // (20, 5).
    curX_ = x;
    return true;
  }

 private:
  PictureCanvas& pic_;
  uint32_t color_;
  bool dots_;
  bool started_ = false;
  double curX_ = 0, curY_ = 0;
};

int64_t spectrumBins(const SeriesState& s, int64_t n) {
  // Half of n, held to the indexes waveSpec really has beyond 0; an empty array or a negative n
  // gives 0. For example, 9 samples give at most 4 bins.
  return std::max<int64_t>(0, std::min<int64_t>(n / 2, static_cast<int64_t>(s.waveSpec.size()) - 1));
}

int64_t expandedCount(const SeriesState& s) { return s.waveTo - s.waveFrom + 1; }

void drawAxis(PictureCanvas& pic, const SeriesState& s, double step, int64_t bins, double rate) {
  const double W = pic.scaleWidth(), B = pic.scaleHeight() - 302;
  pic.line(0, B, W, B, ResultColor::Axis);
  for (int64_t j = 1; j <= bins; ++j) {
    const double x = 2 * step * static_cast<double>(j);
    // Indexes 1, 11, 21 and so on get the long tick and a label; the others get only a short tick.
    const bool major = j % 10 == 1;
    pic.line(x, B, x, B + (major ? 100 : 50), ResultColor::Axis);
    if (!major) continue;
    pic.moveTo(x, B + 40);
    pic.print(frequencyLabel(j, expandedCount(s), rate));
  }
}

bool drawCurve(PictureCanvas& pic, const SeriesState& s, int kind, bool dots) {
  const int64_t n = s.shown();
  int64_t skipLow = 0, skipHigh = n;
  if (kind == 2) {
    // The moving average has no value where its window does not fit.
    const int64_t w = static_cast<int64_t>(std::nearbyint(Val(s.resultSuffix)));
    skipLow = w / 2;
    skipHigh = n - w / 2 - (w % 2 == 0 ? 1 : 0);
  }
  Trace t(pic, ResultColor::Curve, dots);
  for (int64_t q = 1; q <= n; ++q) {
    if (q <= skipLow || q > skipHigh) continue;
    const double v = s.spec(q);
    const double x = s.twipsPerSample * static_cast<double>(q);
    // Kind 1 skips this test because the completion has already replaced every missing sample with
    // a finite value.
    if (kind != 1 && isMissing(v)) {
      if (!t.gap(x)) return false;
      continue;
    }
    // Heights grow downwards, so polarity -1 puts positive values above the zero line: with the
    // zero line at 3000, vScale 10 and value 20, y is 2800.
    if (!t.to(x, s.zeroLineY + s.polarity * v * s.vScale)) return false;
  }
  return true;
}

}  // namespace

QString frequencyLabel(int64_t j, int64_t n, double rate) {
  if (rate == 0 || n < 1) return numText(static_cast<long long>(j));
  // 1000 samples at rate 500 last 2 seconds, so index 11 is labelled 5.5.
  const double T = static_cast<double>(n) / rate;
  return fmt(static_cast<double>(j) / T, QStringLiteral("####.0"));
}

bool drawResult(PictureCanvas& pic, const SeriesState& s, int kind, bool dots, double rate) {
  pic.cls();
  if (kind >= 1 && kind <= 4) return drawCurve(pic, s, kind, dots);
  // A kind outside 1..5 leaves the cleared picture empty and counts as success.
  if (kind != 5) return true;
  const double B = pic.scaleHeight() - 300;
  const int64_t bins = spectrumBins(s, s.shown());
  Trace t(pic, ResultColor::Spectrum, dots);
  for (int64_t j = 1; j <= bins; ++j) {
    const double v = s.spec(j);
    const double x = 2 * s.twipsPerSample * static_cast<double>(j);
    if (isMissing(v)) {
      if (!t.gap(x)) return false;
      continue;
    }
    if (!t.to(x, B + s.polarity * v * s.vScale)) return false;
  }
  drawAxis(pic, s, s.twipsPerSample, bins, rate);
  return true;
}

bool drawSpectrum(PictureCanvas& pic, const SeriesState& s, double v, double h, bool dots, double rate) {
  pic.cls();
  const double B = pic.scaleHeight() - 300;
  const int64_t bins = spectrumBins(s, expandedCount(s));
  Trace t(pic, ResultColor::Spectrum, dots);
  for (int64_t j = 1; j <= bins; ++j) {
    const double a = s.spec(j);
    const double x = 2 * h * static_cast<double>(j);
    // In line mode an exact zero is a gap, so no segment runs to the base line; in dot mode it
    // still gets its dot there.
    if (a == 0 && !dots) {
      if (!t.gap(x, 0.0)) return false;
      continue;
    }
    if (!t.to(x, B - v * a)) return false;
  }
  drawAxis(pic, s, h, bins, rate);
  return true;
}

ReadOut spectrumReadOut(const SeriesState& s, double X, double Y, double H, double v, double h, double rate) {
  ReadOut r;
  r.hertz = true;
  if (X == 0) X = 1;
  // Undoes x = 2 h j, rounding down to the index at or left of the mouse. With h = 5, X = 57 gives
  // index 5, which is 2.5 for 1000 samples at rate 500.
  const double q = h != 0 ? std::floor(X / (2 * h)) : 0;
  // The bound keeps the conversion to int64_t within range when h is tiny.
  if (h != 0 && std::fabs(q) < 1e15) {
    const auto j = static_cast<int64_t>(q);
    const int64_t n = expandedCount(s);
    if (rate != 0 && n >= 1)
      r.position = numText(static_cast<double>(j) / (static_cast<double>(n) / rate)).trimmed();
    else
      r.position = numText(static_cast<long long>(j));
  }
  if (v != 0) r.value = fmt((std::nearbyint(H) - Y - 600) / v, QStringLiteral("#######.#####"));
  return r;
}

ReadOut curveReadOut(const SeriesState& s, double X, double Y) {
  ReadOut r;
  if (X == 0) X = 1;
  const auto step = static_cast<int64_t>(std::nearbyint(s.twipsPerSample));
  // Either zero would be a divisor below, so the read-out stays blank.
  if (step == 0 || s.vScale == 0) return r;
  // Position q is drawn at q steps, hence the -1. With viewFirst 101 and step 15, X = 47 gives 3
  // whole steps, sample 103.
  const int64_t sample = s.viewFirst + static_cast<int64_t>(std::nearbyint(X)) / step - 1;
  // Past the shown samples there is nothing to read.
  if (sample < s.viewFirst || sample > s.viewLast) return r;
  r.position = QStringLiteral(" ") + QString::number(sample);
  // Inverts drawCurve's height for a polarity of 1 or -1: Y = 2800 with the zero line at 3000,
  // vScale 10 and polarity -1 reads 20.
  r.value = fmt(s.polarity * (Y - s.zeroLineY) / s.vScale, QStringLiteral("#######.#####"));
  return r;
}

}  // namespace vok
