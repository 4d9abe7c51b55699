/*
 * Reads waveform text files: header keys into a WaveformHeader, then sample lines, from which
 * sampleValue cuts one channel's value. The reader works one line ahead: fetch holds a decoded
 * line, so atEnd can look without using it up and readLine then hands out that same line.
 * readHeader stops right after the "DATA" line, which leaves the reader at the first sample.
 */
#include "waveform/WaveformFile.h"

#include <cmath>

#include "files/LineReader.h"
#include "platform/Codec.h"
#include "store/TextHelpers.h"

namespace vok {

bool applyHeaderLine(WaveformHeader& h, const QString& line) {
  const qsizetype blank = line.indexOf(u' ');
  const QString value = blank < 0 ? QString() : line.mid(blank);
  auto number = [&] { return static_cast<float>(Val(value)); };
  // Every key on every line, in this order: a line naming two keys gives
  // both the same value.
  if (line.contains(u"INTERVAL")) h.interval = number();
  if (line.contains(u"NUM_SIGS")) h.numSigs = number();
  if (line.contains(u"NUM_SAMPS")) h.numSamps = number();
  if (line.contains(u"VERT_UNIT")) h.vertUnit = value;
  if (line.contains(u"HORZ_UNIT")) h.horzUnit = value;
  if (line.contains(u"STORAGE_MODE")) h.storage = value;
  if (line.contains(u"TIME")) h.time = value;
  if (line.contains(u"DATE")) h.date = value;
  return line.contains(u"DATA");
}

// The line A 1, "B,2"x,C gives the items A 1 and B,2 and C. An empty line gives one empty item,
// and a comma at the very end adds an empty last one.
QStringList headerItems(const QString& line) {
  QStringList items;
  const qsizetype n = line.size();
  qsizetype i = 0;
  for (;;) {
    while (i < n && line[i] == u' ') ++i;
    QString item;
    if (i < n && line[i] == u'"') {
      const qsizetype close = line.indexOf(u'"', i + 1);
      // A quote that is never closed runs to the end of the line.
      const qsizetype stop = close < 0 ? n : close;
      item = line.mid(i + 1, stop - i - 1);
      const qsizetype comma = line.indexOf(u',', stop);
      i = comma < 0 ? n : comma;
    } else {
      const qsizetype comma = line.indexOf(u',', i);
      const qsizetype stop = comma < 0 ? n : comma;
      item = line.mid(i, stop - i);
      i = stop;
    }
    items << item;
    if (i >= n) break;
    ++i;  // past the comma
  }
  return items;
}

// numSigs is a float taken from text, so 2.5 has to be caught by the floor test.
bool headerUsable(const WaveformHeader& h, bool dataFound) {
  return dataFound && h.numSigs >= 1 && h.numSigs <= kMaxChannels && std::floor(h.numSigs) == h.numSigs &&
         h.numSamps != 0;
}

// In "0.1 5 7" channel 1 is 5, channel 2 is 7 and channel 3 gets kNoSample. Two blanks in a row
// enclose an empty field, which still counts as a channel.
double sampleValue(const QString& line, int k) {
  qsizetype a = 0, b = line.size();
  while (a < b && line[a] == u' ') ++a;
  while (b > a && line[b - 1] == u' ') --b;
  const QStringView s = QStringView(line).mid(a, b - a);
  qsizetype blank = s.indexOf(u' ');
  if (blank < 0) return k == 1 ? Val(s) : kNoSample;
  if (k < 1) return kNoSample;
  // Field k runs from blank k to blank k + 1 (or the end).
  for (int i = 1; i < k; ++i) {
    blank = s.indexOf(u' ', blank + 1);
    if (blank < 0) return kNoSample;
  }
  const qsizetype end = s.indexOf(u' ', blank + 1);
  return Val(s.mid(blank + 1, (end < 0 ? s.size() : end) - blank - 1));
}

// Defined here because LineReader is incomplete in the header and unique_ptr needs the whole type
// to delete it.
WaveformReader::WaveformReader() = default;
WaveformReader::~WaveformReader() = default;

bool WaveformReader::open(const QString& path) {
  close();
  // Kept local until it proves open, so in_ is never set to a reader that failed.
  auto in = std::make_unique<LineReader>(path);
  if (!in->isOpen()) return false;
  in_ = std::move(in);
  return true;
}

// The line held ahead goes too; otherwise the next file would begin with a line of the old one.
void WaveformReader::close() {
  in_.reset();
  hasNext_ = false;
  next_.clear();
}

bool WaveformReader::isOpen() const { return in_ != nullptr; }

bool WaveformReader::fetch() {
  if (hasNext_) return true;
  std::string_view raw;
  if (!in_ || !in_->next(raw)) return false;
  next_ = sjisToText(raw);
  hasNext_ = true;
  return true;
}

bool WaveformReader::atEnd() { return !fetch(); }

bool WaveformReader::readLine(QString& line) {
  if (!fetch()) return false;
  line = next_;
  hasNext_ = false;
  return true;
}

bool WaveformReader::readHeader(WaveformHeader& h, bool byItems) {
  WaveformHeader read = h;
  bool data = false;
  QString line;
  // data is tested before readLine, so no sample line is used up once "DATA" is seen.
  while (!data && readLine(line)) {
    if (byItems) {
      for (const QString& item : headerItems(line))
        if (applyHeaderLine(read, item)) {
          // The items after the "DATA" item on its line are not header.
          data = true;
          break;
        }
    } else {
      data = applyHeaderLine(read, line);
    }
  }
  if (!headerUsable(read, data)) return false;
  h = read;
  return true;
}

}  // namespace vok
