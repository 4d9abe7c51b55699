#pragma once
// The view operations of the series graph: the vertical magnification, the
// zero line's steps, the horizontal step, the narrowing of the span by a
// drag, and the read-out under the mouse. Each answers false where the
// window beeps and leaves the state as it was.
#include <QString>
#include <Qt>

#include "waveform/SeriesData.h"

namespace vok {

bool magnifyUp(SeriesState& s);    // "▲": x 1.5 up to 1000000
bool magnifyDown(SeriesState& s);  // "▼": / 1.5 down to 1e-7
bool stepNarrower(SeriesState& s);  // "←": one twip less, never 1 or less
bool stepWider(SeriesState& s);     // "→": one twip more

// The zero line's step in twips for the keys held: Shift 200, Ctrl 2000,
// Shift+Ctrl 20000, Alt 200000, anything else 10.
double zeroLineStep(Qt::KeyboardModifiers keys);

// A drag from startX to x (twips) on the graph: the samples under its two
// ends become the span, kept within the series; false (the view kept) when
// they lie fewer than 3 samples apart.
bool narrowTo(SeriesState& s, double startX, double x, double W);

// The read-out of the graph window under the mouse at (X, Y).
struct GraphReadOut {
  QString row, time, value;  // Text5, Text8, Text6
  QString position, result;  // the result window's Text1, Text2
};
// rate: the sampling frequency typed or taken from the file (0: unknown).
GraphReadOut graphReadOut(const SeriesState& s, double X, double Y, double rate);

// The sample labels at the two ends of a drag band.
struct DragLabels {
  QString startText, endText;
};
DragLabels dragLabels(const SeriesState& s, double startX, double x);

}  // namespace vok
