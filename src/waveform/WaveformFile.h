#pragma once
// Measurement (waveform) files: header lines naming keys, a line holding
// "DATA", then one line per sample whose blank-separated fields after the
// first are the values of channel 1, 2, ... The viewer is the only reader;
// nothing here writes such a file.
#include <QString>
#include <QStringList>
#include <memory>

namespace vok {

class LineReader;

// The value a channel gets where its sample line has no field for it.
constexpr double kNoSample = -99999;
// The per-channel tables of the viewer hold channels 1 to 16.
constexpr int kMaxChannels = 16;

// What a header says. Numbers are single precision; texts keep the blank
// that starts their value (" mV").
struct WaveformHeader {
  float interval = 0;  // INTERVAL
  float numSigs = 0;   // NUM_SIGS
  float numSamps = 0;  // NUM_SAMPS
  QString vertUnit;    // VERT_UNIT
  QString horzUnit;    // HORZ_UNIT
  QString storage;     // STORAGE_MODE
  QString time;        // TIME
  QString date;        // DATE
};

// Tests one header line (or item) for every key: a key named anywhere in
// it (exact case) takes the text from the line's first blank to its end,
// so "TIME_BASE 5" sets TIME. A line naming a key without any blank gives
// it an empty value. True when the line contains "DATA" (the header ends
// there, after its keys were taken).
bool applyHeaderLine(WaveformHeader& h, const QString& line);

// One line cut into the items the preparation reads: an item ends at a
// comma or at the line's end, blanks before an item are skipped, and an
// item that starts with a double quote runs to the next one (quotes
// removed, what follows up to the comma dropped).
QStringList headerItems(const QString& line);

// A header the viewer can draw: its "DATA" line was found, NUM_SIGS is a
// whole number 1 to 16 and NUM_SAMPS is not 0.
bool headerUsable(const WaveformHeader& h, bool dataFound);

// The value of channel k in a sample line: the line without its outer
// blanks is cut at single blanks; the first field is not a channel, field
// k + 1 is channel k (an empty field is 0). A line without a blank is
// channel 1's value alone. A channel without a field gets kNoSample.
double sampleValue(const QString& line, int k);

// The sequential reader of one waveform file, kept open between the
// viewer's operations so that drawing continues where it stopped. It is
// the viewer's own: opening and closing it touches no other file of the
// program.
class WaveformReader {
 public:
  WaveformReader();
  ~WaveformReader();
  WaveformReader(const WaveformReader&) = delete;
  WaveformReader& operator=(const WaveformReader&) = delete;

  // Opens path afresh (closing what was open); false when it cannot be read.
  bool open(const QString& path);
  void close();
  bool isOpen() const;
  // True when no line is left (also when nothing is open).
  bool atEnd();
  // The next line without its end, decoded from Shift-JIS; false at the end.
  bool readLine(QString& line);

  // Reads the header up to and including the line holding "DATA", into a
  // copy of h; whole lines, or the items of each line (the preparation's
  // way). The copy is handed back in h only when the header is usable;
  // false otherwise (h unchanged, the reader wherever the reading ended).
  bool readHeader(WaveformHeader& h, bool byItems);

 private:
  bool fetch();
  std::unique_ptr<LineReader> in_;
  QString next_;
  bool hasNext_ = false;
};

}  // namespace vok
