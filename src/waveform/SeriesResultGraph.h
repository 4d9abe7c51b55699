#pragma once
// The drawings of the result window: the curves of the series analyses in
// the graph's own mapping, the amplitude spectrum with its frequency axis,
// and the read-outs under the mouse.
#include <QString>

#include "waveform/SeriesData.h"

namespace vok {

class PictureCanvas;

namespace ResultColor {
constexpr uint32_t Curve = 0xFF;
constexpr uint32_t Spectrum = 0x800000;
constexpr uint32_t Axis = 0xFF;
}  // namespace ResultColor

// The result window's caption for a result kind (its suffix included).
QString resultCaption(int kind, const QString& suffix);

// The curve of result kind 1..4 (positions 1..shown of waveSpec) or the
// spectrum (kind 5) as the graph window first draws them. rate: the
// sampling frequency (0: unknown). False when a coordinate ran out of
// range, which ends the drawing.
bool drawResult(PictureCanvas& pic, const SeriesState& s, int kind, bool dots, double rate);

// The spectrum redrawn by the result window with its own magnifications:
// v twips per amplitude unit, index j at x = 2 h j, always upwards.
bool drawSpectrum(PictureCanvas& pic, const SeriesState& s, double v, double h, bool dots, double rate);

// The label under frequency index j: j/T in hertz ("####.0"), T the
// duration of the n samples expanded at the rate; j itself without a rate.
QString frequencyLabel(int64_t j, int64_t n, double rate);

struct ReadOut {
  QString position, value;  // Text1, Text2
  bool hertz = false;       // Label5 shown
};
// Under the mouse at (X, Y) on the spectrum: the frequency and the
// amplitude at that height (H the picture height, v and h as drawn).
ReadOut spectrumReadOut(const SeriesState& s, double X, double Y, double H, double v, double h, double rate);
// Under the mouse on a curve: the sample number and the value at that height.
ReadOut curveReadOut(const SeriesState& s, double X, double Y);

}  // namespace vok
