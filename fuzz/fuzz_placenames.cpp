// Fuzz target for the place-name file: the first two bytes give the length
// of a layout file "KKEN.txt" taken from the next bytes, the rest is the
// data file "KEN.txt". Any pair is read without a crash; a reduced copy made
// holds the whole records of the data file, each as long as a record, with
// CR LF, and the bytes of every item but the two readings unchanged; its
// layout file is a copy.
#include <QString>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "app/Program.h"
#include "platform/Outside.h"
#include "platform/OutsidePort.h"
#include "postal/PlaceNames.h"
#include "store/LayoutFile.h"

namespace {
const char* kName = "placenames";

struct Silent : vok::Outside {
  void plainMessage(const QString&, const QString&) override {}
};
}  // namespace

VOK_FUZZ_TARGET(data, size) {
  if (size < 2) return 0;
  static vok::OutsidePort quiet;
  if (!quiet.hasDouble()) quiet.install(std::make_unique<Silent>());
  std::string_view in(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t layoutLen = std::min<size_t>(data[0] | (size_t{data[1]} << 8), in.size());
  const std::string_view layout = in.substr(0, layoutLen), ken = in.substr(layoutLen);
  const std::string dir = fuzz::scratch();
  const std::string outData = dir + "KEN郡市町濁音抜クシ配慮.txt", outLayout = dir + "KKEN郡市町濁音抜クシ配慮.txt";
  std::remove(outData.c_str());
  std::remove(outLayout.c_str());
  fuzz::writeFile(dir + "KKEN.txt", layout);
  fuzz::writeFile(dir + "KEN.txt", ken);
  // No file is open in it, so nothing of one input stays for the next; a
  // new one for each input would cost more than the input.
  static vok::Program p;
  if (!vok::makeReducedFile(p, QString::fromStdString(dir + "KEN.txt"))) return 0;

  vok::ParsedLayout parsed;
  if (vok::parseLayout(vok::Bytes(layout), parsed) != vok::LayoutError::None || parsed.layout.itemCount < 15)
    fuzz::fail(kName, "a copy made from a layout that is no place-name layout");
  if (fuzz::readFile(outLayout) != layout) fuzz::fail(kName, "the layout copy differs");
  const std::string out = fuzz::readFile(outData);
  const size_t recLen = static_cast<size_t>(256 * parsed.recClass);
  if (out.size() != ken.size() / recLen * recLen) fuzz::fail(kName, "not the whole records");
  const vok::ItemLayout& L = parsed.layout;
  const auto inReading = [&](size_t at) {
    for (size_t i : {size_t{5}, size_t{6}}) {
      const size_t a = static_cast<size_t>(L.itemStart[i] - 1);
      if (at >= a && at < a + static_cast<size_t>(L.itemWidth[i])) return true;
    }
    return false;
  };
  for (size_t r = 0; r < out.size(); r += recLen) {
    if (out.compare(r + recLen - 2, 2, "\r\n") != 0) fuzz::fail(kName, "a record without CR LF");
    for (size_t k = 0; k + 2 < recLen; ++k)
      if (!inReading(k) && out[r + k] != ken[r + k]) fuzz::fail(kName, "a byte outside the readings changed");
  }
  return 0;
}
