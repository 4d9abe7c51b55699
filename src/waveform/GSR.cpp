/*
 * Stacks the channels as horizontal bands and turns sample lines into line segments, one picture
 * width per call. GsrState carries the position, the open smoothing blocks and the previous points
 * from one screen to the next, so a trace continues where the last screen stopped. The display
 * parameters must be set before the bands are laid, because peak divides the band height, and the
 * bands must be laid before anything is drawn.
 */
#include "waveform/GSR.h"

#include <cmath>

#include "platform/PictureCanvas.h"
#include "store/FormatPattern.h"
#include "store/TextHelpers.h"

namespace vok {

int GsrState::channels() const {
  if (!(head.numSigs >= 1)) return 0;
  return head.numSigs > kMaxChannels ? kMaxChannels : static_cast<int>(head.numSigs);
}

double wholeNumber(double v) { return std::nearbyint(v); }

namespace {
int16_t toInt16(double v) {
  v = wholeNumber(v);
  // The negated test also catches NaN. Values outside the range are clamped because casting them
  // would be undefined.
  if (!(v >= -32768)) return -32768;
  if (v > 32767) return 32767;
  return static_cast<int16_t>(v);
}
}  // namespace

void gsrResetParams(GsrState& s) {
  s.twipX = 1;
  s.twipY = 1;
  s.from = 1;
  s.peak = 5.0f;
  s.smoothDef = 1.0f;
}

void gsrLayBands(GsrState& s, double pictureHeight) {
  const int n = s.channels();
  if (n < 1) return;
  // Whole twips only: a height of 5055 with 4 channels gives bandH 1263 and halfBand 631. At peak
  // 5 the scale is 252.6 rounded to 253, and the centres are 631, 1894, 3157 and 4420.
  s.bandH = toInt16(static_cast<int>(wholeNumber(pictureHeight)) / static_cast<int>(wholeNumber(s.head.numSigs)));
  s.halfBand = static_cast<float>(s.bandH / 2);
  for (int k = 1; k <= n; ++k) {
    s.smooth[k] = toInt16(s.smoothDef);
    s.scale[k] = toInt16(s.bandH / s.peak);
    s.center[k] = toInt16(s.halfBand + s.bandH * (k - 1));
  }
}

void gsrRestartBlocks(GsrState& s) {
  s.sum.fill(0);
  s.work.fill(0);
  s.prev.fill(0);
}

GsrScreen gsrDrawFile(GsrState& s, WaveformReader& in, PictureCanvas& pic) {
  const double width = pic.outerWidth();
  s.drawFrom = s.from;
  GsrScreen r;
  r.first = s.from;
  for (;;) {
    // A file that ends exactly at the right edge returns as a full screen first; the next call
    // draws only the labels and reports last as first - 1.
    if (in.atEnd()) {
      for (int k = 1; k <= s.channels(); ++k) gsrDrawChannelLabels(s, k, pic);
      r.fileEnd = true;
      r.last = static_cast<int32_t>(int64_t{s.from} - 1);
      return r;
    }
    in.readLine(s.line);
    for (int k = 1; k <= s.channels(); ++k) gsrParseSample(s, k, pic);
    s.from = static_cast<int32_t>(int64_t{s.from} + 1);
    // Here from already names the next sample: with width 11055 and twipX 10 the screen closes
    // after 1106 samples.
    if (static_cast<double>(int64_t{s.from} - s.drawFrom) * s.twipX >= width) {
      r.last = static_cast<int32_t>(int64_t{s.from} - 1);
      return r;
    }
  }
}

void gsrParseSample(GsrState& s, int k, PictureCanvas& pic) {
  // A channel without smoothing draws nothing.
  if (s.smooth[k] < 1) return;
  s.sum[k] += sampleValue(s.line, k);
  s.work[k] += 1;
  // A block closes once it holds its count, never later (a smoothing
  // lowered under an open block closes that block at once).
  if (s.work[k] >= s.smooth[k]) {
    const double m = s.sum[k] / s.work[k];
    gsrDrawSegment(s, s.prev[k], m, k, pic);
    s.prev[k] = m;
    s.work[k] = 0;
    s.sum[k] = 0;
  }
}

void gsrDrawSegment(const GsrState& s, double p, double c, int k, PictureCanvas& pic) {
  const int64_t n = int64_t{s.from} - s.drawFrom;
  // During parsing from is not yet advanced, so a screen's first sample lies at x 0. The segment
  // reaches back one block: with smooth 3 and twipX 1, the block ending at n 5 is drawn from 2 to
  // 5.
  const double x1 = static_cast<double>(n - s.smooth[k]) * s.twipX;
  const double x2 = static_cast<double>(n) * s.twipX;
  const double y1 = s.center[k] - p * s.scale[k] * s.twipY;
  const double y2 = s.center[k] - c * s.scale[k] * s.twipY;
  pic.line(x1, y1, x2, y2);
}

void gsrDrawChannelLabels(const GsrState& s, int k, PictureCanvas& pic) {
  const double w = pic.outerWidth();
  const double yA = s.center[k];
  const double yB = s.center[k] - (s.peak / 20) * s.scale[k] * s.twipY;
  pic.line(w - 1000, yA, w - 499, yA);
  pic.line(w - 1000, yA, w - 1000, yB);
  pic.moveTo(w - 2000, yA);
  const float time = 500.0f / static_cast<float>(s.twipX) * s.head.interval;
  pic.print(QStringLiteral("ch") + QString::number(k) + fmt(time, QStringLiteral(" ###.###")) +
            s.head.horzUnit.trimmed());
  pic.moveTo(w - 2000, yA - 300);
  pic.print(QString(10, u' ') + fmt(s.peak / 20, QStringLiteral("     ##.####")) + s.head.vertUnit.trimmed());
}

std::optional<double> gsrChannelMean(GsrState& s, WaveformReader& in, int k, double a, double b) {
  double n = 0, sum = 0;
  int64_t count = 0;
  while (in.readLine(s.line)) {
    n += 1;
    if (a <= n && n <= b) {
      sum += sampleValue(s.line, k);
      ++count;
    }
    // A b that is not whole never matches, so reading then runs to the file's end; the mean still
    // takes only samples within a to b.
    if (n == b) break;
  }
  if (count == 0) return std::nullopt;
  return sum / static_cast<double>(count);
}

GsrBaseline gsrBaseline(const GsrState& s, int k, double mean, bool valueUnit) {
  GsrBaseline r;
  r.yM = static_cast<float>(s.center[k] - s.scale[k] * mean * s.twipY);
  if (valueUnit) {
    // The value is read back from the line's height, not taken from mean. With centre 631, scale
    // 253, bandH 1263 and peak 5, a mean of 2 gives yM 125 and the text shows 506 * 5 / 1263,
    // about 2.0032.
    const double v = (s.center[k] - static_cast<double>(r.yM)) * (static_cast<double>(s.peak) / s.bandH) / s.twipY;
    r.text = fmt(v, QStringLiteral(" ##.#######"));
    r.unit = s.head.vertUnit;
  } else {
    r.text = numText(static_cast<double>(r.yM), 7);
    r.unit = QStringLiteral("twips");
  }
  return r;
}

void gsrToggleMarker(PictureCanvas& pic, double y) {
  pic.setDrawMode(PenMode::NotXor);
  pic.line(0, y, pic.outerWidth(), y);
  // Later traces need the copy pen back, or they would invert what they cross.
  pic.setDrawMode(PenMode::Copy);
}

}  // namespace vok
