#pragma once
// One item of the open data file read as a series over its records, and the
// view of it that the series graph window keeps: the samples, the span shown,
// the mapping to the picture, and the work and result arrays the analyses
// share with the result window.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vok {

struct Program;

// The most samples a series holds; a longer one is cut.
constexpr int64_t kSeriesLimit = 500000;
// A sample without a usable value; recognised by all its bits (isMissing).
constexpr double missingValue = 1.7976931348623E+308;
bool isMissing(double v);

// The value of a cell as a sample, read as every analysis reads a cell
// (cellNumber, the blanks at either end removed); nullopt for a missing
// sample: a blank cell, a text, a value out of range (valueInRange).
std::optional<double> sampleValue(const QString& cell);

struct SeriesState {
  // Sample j (1..count) at index j; index 0 unused.
  std::vector<double> seriesData = std::vector<double>(1, 0.0);
  int64_t count = 0;
  int64_t rowBase = 0;  // records before the record of sample 1
  int item = 0;         // the item the series was read from
  // The file the series was read from and its record count then: computed
  // values go back only into that file while it still has those records.
  QString file;
  int64_t fileRecords = 0;

  // The view: sample i is drawn at x = twipsPerSample * (i - viewFirst + 1),
  // a value v at y = zeroLineY + polarity * v * vScale.
  int64_t viewFirst = 1, viewLast = 0;
  double twipsPerSample = 1;
  double zeroLineY = 0;
  double vScale = 1.0;
  int polarity = -1;  // -1 larger values higher, +1 lower

  // The result shown in the result window: 0 none, 1 Lagrange completion,
  // 2 moving average, 3 boundary smoothing, 4 least squares, 5 spectrum.
  int resultKind = 0;
  QString resultSuffix;
  // The samples the result was computed from (position j is sample
  // spanFirst - 1 + j), kept apart from the view, which may move since.
  int64_t spanFirst = 1, spanLast = 0;
  void markResultSpan() { spanFirst = viewFirst, spanLast = viewLast; }

  // The work copy an analysis reads and the result it leaves; the span and
  // the window function of the last Fourier expansion.
  std::vector<double> waveData, waveSpec;
  int64_t waveFrom = 0, waveTo = 0;
  int waveWindow = 0;  // 0 none, 1 Hann, 2 Hamming

  // Sample j; 0 past the samples read.
  double sample(int64_t j) const {
    return j >= 1 && j < static_cast<int64_t>(seriesData.size()) ? seriesData[static_cast<size_t>(j)] : 0.0;
  }
  bool present(int64_t j) const { return !isMissing(sample(j)); }
  int64_t shown() const { return viewLast - viewFirst + 1; }
  // waveSpec(k), 0 outside it.
  double spec(int64_t k) const {
    return k >= 0 && k < static_cast<int64_t>(waveSpec.size()) ? waveSpec[static_cast<size_t>(k)] : 0.0;
  }
  // clearAray: the work and result arrays back to zeros.
  void clearArrays();
  // Both arrays hold at least positions 0..n.
  void ensureArrays(int64_t n);
};

struct SeriesIntake {
  int item = 0;
  int64_t cutLimit = kSeriesLimit;
  // The progress line and the event loop run at most this often.
  int pumpEveryMs = 50;
  // True when the window that reads was closed meanwhile.
  std::function<bool()> closed;
};

enum class IntakeEnd { Read, Stopped, NoRecords, Closed };

// The load step's reading: the span from the marked range (exchanged in the
// program when given backwards) or all records, the warnings for one sample
// and for a cut, the samples under the progress window. The record under
// the cursor is written first so that a cell just committed is read. A
// stopped reading keeps the samples read so far (Stopped, count cut to
// them; NoRecords when none was read yet).
IntakeEnd readSeries(Program& p, SeriesState& s, const SeriesIntake& in);

// The span back to the whole series (init): the warnings again, then the
// view of a new window over a picture of W x H twips.
void resetView(Program& p, SeriesState& s, int64_t cutLimit, double W, double H);
// The view of a new window: the middle of the data range on the centre
// line at scale 1, normal polarity, the whole series across the width.
void initialView(SeriesState& s, double W, double H);
// The shown samples fitted to the picture height (the button "■").
void fitToHeight(SeriesState& s, double H);
// The zero line put by the largest shown present sample (setBL).
void setBL(SeriesState& s, double H);

}  // namespace vok
