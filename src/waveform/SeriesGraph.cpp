/*
 * Paints a series and its reference lines on a picture and prepares the texts and positions of the
 * labels around it. Both drawing functions clear the picture and end in the same routine, so the
 * graph looks alike with and without the drag band. Nothing here changes the series state; the
 * mapping comes from its view fields.
 */
#include "waveform/SeriesGraph.h"

#include "store/FormatPattern.h"
#include "platform/PictureCanvas.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

// The centre line, the zero line and the series over what the picture holds.
void drawLinesAndSeries(PictureCanvas& pic, const SeriesState& s, bool dots) {
  const double W = pic.scaleWidth(), H = pic.scaleHeight();
  pic.line(10, H / 2, W, H / 2, SeriesColor::CentreLine);
  pic.line(10, s.zeroLineY, W, s.zeroLineY, SysColor::ButtonFace);
  // The first shown sample stands one step in from the left: at 10 twips per sample and viewFirst
  // 5, sample 5 is at 10 and sample 8 at 40.
  auto x = [&](int64_t i) { return s.twipsPerSample * static_cast<double>(i - s.viewFirst + 1); };
  auto y = [&](int64_t i) { return s.zeroLineY + s.polarity * s.sample(i) * s.vScale; };
  const uint32_t ink = SysColor::WindowText;
  for (int64_t i = s.viewFirst; i <= s.viewLast; ++i) {
    const bool here = s.present(i);
    if (dots) {
      // In dot mode a missing sample just leaves a gap; the joined mode below marks it with a line
      // over the full height.
      if (here) pic.circle(x(i), y(i), kSampleDotRadius, ink);
      continue;
    }
    if (!here) {
      pic.line(x(i), 0, x(i), H, SeriesColor::Missing);
      continue;
    }
    // The sample before the view is never joined, even when present, as it would lie at the left
    // edge outside the shown span.
    const bool before = i != s.viewFirst && s.present(i - 1);
    if (before) {
      pic.line(x(i - 1), y(i - 1), x(i), y(i), ink);
    } else if (i == s.viewLast || !s.present(i + 1)) {
      // Nothing joins it on either side: a dot shows it.
      pic.circle(x(i), y(i), kSampleDotRadius, ink);
    }
  }
}

}  // namespace

void drawSeries(PictureCanvas& pic, const SeriesState& s, bool dots) {
  pic.cls();
  drawLinesAndSeries(pic, s, dots);
}

void drawDragBand(PictureCanvas& pic, const SeriesState& s, bool dots, double startX, double x) {
  const double H = pic.scaleHeight();
  pic.cls();
  // The boxes are filled, so they must come before the lines and the series, which they would
  // otherwise cover.
  pic.filledBox(0, 0, s.twipsPerSample * static_cast<double>(s.viewLast + 1), H, SeriesColor::BandBack);
  pic.filledBox(startX, 0, x, H, SeriesColor::Band);
  drawLinesAndSeries(pic, s, dots);
}

SeriesLabels seriesLabels(const SeriesState& s, double H, double interval) {
  SeriesLabels L;
  const double half = H / 2;
  L.first = numText(static_cast<long long>(s.viewFirst)).trimmed();
  L.last = numText(static_cast<long long>(s.viewLast)).trimmed();
  // Sample 1 is time 0: with an interval of 0.01, a view starting at sample 101 is labelled 1.
  L.firstTime = numText(interval * static_cast<double>(s.viewFirst - 1));
  L.lastTime = numText(interval * static_cast<double>(s.viewLast - 1));
  L.vScale = numText(s.vScale);
  L.twipsPerSample = numText(s.twipsPerSample);
  L.centreY = numText(half).trimmed();
  L.zeroY = numText(s.zeroLineY).trimmed();
  L.zero = QStringLiteral("0");
  L.centreValue = s.vScale != 0 ? fmt((s.zeroLineY - half) / s.vScale, QStringLiteral("#######.#####")) : QString();
  L.polarity = s.polarity == 1 ? QStringLiteral("-") : QStringLiteral("+");
  L.shownCount = numText(static_cast<long long>(s.shown()));
  L.firstX = s.twipsPerSample;
  L.lastX = s.twipsPerSample * static_cast<double>(s.shown());
  L.centreLineY = half;
  L.zeroLineTop = s.zeroLineY;
  return L;
}

}  // namespace vok
