// Fuzz target for the print-layout file reader. Any input must be read
// without a crash or undefined behaviour; an accepted layout, written out
// and read again, must stay the same byte for byte from then on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "printing/PrintLayoutFile.h"

VOK_FUZZ_TARGET(data, size) {
  const vok::Bytes input(reinterpret_cast<const char*>(data), size);
  static const auto base = std::make_unique<vok::LayElemSet>();
  auto first = vok::parsePrintLayout(input, *base);
  if (!first) return 0;
  const vok::Bytes written = vok::formatPrintLayout(*first, vok::kLayItemSlots - 1);
  auto second = vok::parsePrintLayout(written, *base);
  if (!second) {
    std::fprintf(stderr, "print layout: written layout refused\n");
    std::abort();
  }
  if (vok::formatPrintLayout(*second, vok::kLayItemSlots - 1) != written) {
    std::fprintf(stderr, "print layout: second write differs\n");
    std::abort();
  }
  return 0;
}
