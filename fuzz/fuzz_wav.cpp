// Fuzz target for the WAV header reader. Any bytes must be read without a
// crash; an accepted header must describe samples the import can store and
// that lie inside the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "files/WavImport.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "wav header: %s\n", what);
  std::abort();
}

void check(std::string_view head, int64_t fileSize) {
  const vok::WavHeader h = vok::readWavHeader(head, fileSize);
  if (!h.ok) return;
  if (h.channels < 1 || h.channels > 9) fail("channels");
  if (h.bits != 8 && h.bits != 16) fail("bits");
  if (h.formatTag != 1 && h.formatTag != 0xFFFE) fail("format");
  if (h.rate < 0 || h.rate >= (int64_t{1} << 31) || h.dataSize < 0 || h.dataSize >= (int64_t{1} << 31))
    fail("header value");
  if (h.dataStart < 12 || h.dataStart > static_cast<int64_t>(head.size())) fail("data start");
  const int64_t frameBytes = int64_t{h.channels} * (h.bits / 8);
  if (h.frames < 0 || h.dataStart + h.frames * frameBytes > fileSize) fail("frames past the end");
  if (h.frames * frameBytes > h.dataSize) fail("frames past the data chunk");
}

}  // namespace

VOK_FUZZ_TARGET(data, size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view head = input.substr(0, vok::kWavHeadBytes);
  check(head, static_cast<int64_t>(size));
  // The same header at the start of a file longer than the bytes seen.
  check(head, static_cast<int64_t>(head.size()));
  check(head, static_cast<int64_t>(size) + 1000);
  return 0;
}
