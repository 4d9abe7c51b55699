// Fuzz target for the postal dictionary reader: any bytes read without a
// crash, and every code that reads gives a candidate without the "/" that
// ends it or a line end.
#include <string>

#include "FuzzSupport.h"
#include "platform/PostalDictionary.h"

namespace {
const char* kName = "postaldict";
}

VOK_FUZZ_TARGET(data, size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const vok::PostalDictionary d = vok::PostalDictionary::parse(bytes);
  size_t at = 0;
  while (at + 7 <= bytes.size()) {
    if (const auto a = d.lookup(bytes.substr(at, 7))) {
      if (a->isEmpty() || a->contains(u'/') || a->contains(u'\n')) fuzz::fail(kName, "candidate holds its delimiter");
    }
    const size_t nl = bytes.find('\n', at);
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  return 0;
}
