// Fuzz target for the waveform file readers: any bytes, read by both header
// readers and split as sample lines, must be read without a crash; an
// accepted header must describe channels the viewer's tables hold, and a
// sample value is a number.
#include <QString>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "waveform/WaveformFile.h"

namespace {

void readAll(const std::string& path, bool byItems) {
  vok::WaveformReader r;
  if (!r.open(QString::fromStdString(path))) fuzz::fail("waveform", "the file does not open");
  vok::WaveformHeader h;
  if (r.readHeader(h, byItems)) {
    if (!(h.numSigs >= 1 && h.numSigs <= vok::kMaxChannels) || h.numSamps == 0)
      fuzz::fail("waveform", "an unusable header accepted");
  }
  QString line;
  int lines = 0;
  while (r.readLine(line) && lines++ < 64) {
    for (int k = 0; k <= vok::kMaxChannels + 1; ++k) {
      const double v = vok::sampleValue(line, k);
      if (std::isnan(v)) fuzz::fail("waveform", "a sample is not a number");
    }
  }
}

}  // namespace

VOK_FUZZ_TARGET(data, size) {
  const std::string path = fuzz::scratch() + "wave.txt";
  fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  readAll(path, true);
  readAll(path, false);
  return 0;
}
