#pragma once
// The drawing of the series graph: the centre line, the zero line and the
// shown samples, as dots or as lines with the missing samples marked; and
// the texts and places of the labels around the picture.
#include <QString>

#include "waveform/SeriesData.h"

namespace vok {

class PictureCanvas;

namespace SeriesColor {
constexpr uint32_t CentreLine = 0x808000;
constexpr uint32_t Missing = 0xC0C0FF;
constexpr uint32_t BandBack = 0xFFFFC0;
constexpr uint32_t Band = 0x808000;
}  // namespace SeriesColor

constexpr double kSampleDotRadius = 20;

// Clears the picture and draws the series in its view (ReDraw's picture).
void drawSeries(PictureCanvas& pic, const SeriesState& s, bool dots);
// The band of a drag from startX to x (twips) under the series.
void drawDragBand(PictureCanvas& pic, const SeriesState& s, bool dots, double startX, double x);

// What the labels beside the picture show, and where: x and y offsets in
// twips from the picture's left and top edges.
struct SeriesLabels {
  QString first, last;          // Label9, Label11: viewFirst, viewLast
  QString firstTime, lastTime;  // Label10, Label12
  QString vScale, twipsPerSample, centreY, zeroY, zero, centreValue, polarity;
  QString shownCount;  // Text2
  double firstX = 0, lastX = 0;  // Label9, Label11
  double centreLineY = 0;        // Label15 and Label24 are centred on it
  double zeroLineTop = 0;        // Label23, Label25
};
// interval: the time between two samples (Text4), H the picture height.
SeriesLabels seriesLabels(const SeriesState& s, double H, double interval);

}  // namespace vok
