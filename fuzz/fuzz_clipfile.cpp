// Fuzz target for the clip file reader ("VOKCLip"): any bytes read without a
// crash; what it accepts is consistent: as many record and item numbers as
// the counts say, whole rows of cells only, all of them when it says the
// block is complete.
#include "FuzzSupport.h"
#include "editing/ClipFile.h"

namespace {
const char* kName = "clipfile";
}

VOK_FUZZ_TARGET(data, size) {
  const std::string path = fuzz::scratch() + "VOKCLip";
  fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  vok::ClipBlock b;
  if (!vok::readClipFile(QString::fromStdString(path), b)) return 0;
  if (b.rows < 0 || b.cols < 0 || b.cols > vok::kMaxItems) fuzz::fail(kName, "counts");
  if (static_cast<int64_t>(b.recNos.size()) != b.rows || static_cast<int>(b.itemNos.size()) != b.cols)
    fuzz::fail(kName, "numbers and counts disagree");
  const uint64_t want = static_cast<uint64_t>(b.rows) * static_cast<uint64_t>(b.cols);
  if (b.cells.size() > want) fuzz::fail(kName, "more cells than the block");
  if (b.cols > 0 && b.cells.size() % static_cast<size_t>(b.cols) != 0) fuzz::fail(kName, "a partial row");
  if (b.complete != (b.cells.size() == want)) fuzz::fail(kName, "complete flag");
  for (const vok::Bytes& c : b.cells)
    if (c.find('\n') != vok::Bytes::npos) fuzz::fail(kName, "a cell over two lines");
  return 0;
}
