#pragma once
// The waveform viewer's module: its state and the procedures that lay out
// the bands and draw a measurement file screen by screen on a picture.
// Coordinates are twips of the viewer's picture, y from the top edge; the
// picture's outer size gives the width of a screen and the band heights.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "waveform/WaveformFile.h"

namespace vok {

class PictureCanvas;

// The picture of the viewer as designed.
constexpr int kGsrPictureWidth = 11055;
constexpr int kGsrPictureHeight = 5055;

struct GsrState {
  QString file;  // gsrFile
  WaveformHeader head;
  float peak = 0;       // gsrPeak: the span that fills a band at unit 1
  float smoothDef = 0;  // gsrSmoothDef
  int32_t twipX = 0;    // horizontal display unit: twips per sample
  int32_t twipY = 0;    // vertical display unit
  int32_t from = 0;     // number of the next sample drawn
  int32_t drawFrom = 0; // gsrFrom at the start of the screen
  int16_t bandH = 0;
  float halfBand = 0;
  // Per channel, 1..16 (entry 0 unused).
  std::array<int16_t, kMaxChannels + 1> scale{}, center{}, smooth{};
  std::array<double, kMaxChannels + 1> sum{};
  std::array<float, kMaxChannels + 1> work{};
  std::array<double, kMaxChannels + 1> prev{};
  QString line;  // the sample line read last
  int ready = 0; // 1 once a preparation completed
  // The baseline marker: its y on the picture, and whether the baseline
  // box has the focus.
  float calLineY = 0;
  int calFocus1 = 0;

  // The channels the header names, as a count within the tables.
  int channels() const;
};

// The whole-number conversion: nearest, halves to the even one.
double wholeNumber(double v);

// The display parameters of a preparation: units 1, the first sample 1,
// peak-to-peak 5 and smoothing 1.
void gsrResetParams(GsrState& s);
// The bands of a prepared header on a picture pictureHeight twips high:
// band height, centres, magnifications and smoothings of every channel.
void gsrLayBands(GsrState& s, double pictureHeight);
// Every channel's smoothing block starts empty and its first point joins
// the zero line, as at the program's start.
void gsrRestartBlocks(GsrState& s);

// How a screen ended: the picture's width filled (more samples follow) or
// the file's end reached (the scale bars and labels drawn).
struct GsrScreen {
  bool fileEnd = false;
  int32_t first = 0;  // numbers of the first and last sample of the screen
  int32_t last = 0;
};

// Draws one screenful from the reader's current line (gsrDrawFile).
GsrScreen gsrDrawFile(GsrState& s, WaveformReader& in, PictureCanvas& pic);
// Takes channel k's value of s.line into its block and draws the block's
// point when the block is complete.
void gsrParseSample(GsrState& s, int k, PictureCanvas& pic);
// The line from the previous point p to the new point c of channel k.
void gsrDrawSegment(const GsrState& s, double p, double c, int k, PictureCanvas& pic);
// Channel k's scale bar and its two label lines at the picture's right.
void gsrDrawChannelLabels(const GsrState& s, int k, PictureCanvas& pic);

// The mean of channel k over the samples a to b (counted from 1 at the
// first sample line; the reader stands there), reading up to sample b or
// the file's end. nullopt when the range holds no sample.
std::optional<double> gsrChannelMean(GsrState& s, WaveformReader& in, int k, double a, double b);

// The baseline of a mean on the picture and as text: in the value unit
// (valueUnit) or in twips.
struct GsrBaseline {
  float yM = 0;
  QString text;
  QString unit;
};
GsrBaseline gsrBaseline(const GsrState& s, int k, double mean, bool valueUnit);

// The marker line across the picture at y, drawn with the not-XOR pen: a
// second drawing at the same y takes it away again.
void gsrToggleMarker(PictureCanvas& pic, double y);

}  // namespace vok
