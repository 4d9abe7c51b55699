// Fuzz target for the WAV sample import: any bytes whose header is accepted
// are made records frame by frame, as the import does, without a crash; each
// record is 256 bytes ending in CR LF, starts with its frame number, and
// holds every sample value of its frame at the start of its item.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "files/WavImport.h"

namespace {
const char* kName = "wavsamples";

long long numberAt(const vok::Bytes& rec, size_t at) {
  const std::string field = rec.substr(at, 25);
  return std::strtoll(field.c_str(), nullptr, 10);
}
}  // namespace

VOK_FUZZ_TARGET(data, size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const vok::WavHeader h = vok::readWavHeader(input.substr(0, vok::kWavHeadBytes), static_cast<int64_t>(size));
  if (!h.ok) return 0;
  const int bytesPerSample = h.bits / 8;
  const int64_t frameBytes = int64_t{h.channels} * bytesPerSample;
  vok::Bytes rec;
  // The frames the bytes hold; a few thousand tell as much as all of them.
  const int64_t frames = std::min<int64_t>(h.frames, 4096);
  for (int64_t k = 1; k <= frames; ++k) {
    const size_t at = static_cast<size_t>(h.dataStart + (k - 1) * frameBytes);
    if (at + static_cast<size_t>(frameBytes) > size) fuzz::fail(kName, "a frame past the end of the bytes");
    const auto* frame = reinterpret_cast<const unsigned char*>(data + at);
    vok::wavFrameRecord(rec, k, frame, h.channels, h.bits);
    if (rec.size() != 256 || rec.compare(254, 2, "\r\n") != 0) fuzz::fail(kName, "record length");
    if (numberAt(rec, 0) != k) fuzz::fail(kName, "frame number");
    for (int ch = 0; ch < h.channels; ++ch) {
      const unsigned char* s = frame + ch * bytesPerSample;
      const long long want = bytesPerSample == 1 ? s[0] : static_cast<int16_t>(static_cast<uint16_t>(s[0] | (s[1] << 8)));
      if (numberAt(rec, static_cast<size_t>(10 + 25 * ch)) != want) fuzz::fail(kName, "a sample value");
    }
  }
  return 0;
}
