// Fuzz target for opening a data file. The first bytes give a layout (item
// count, widths, marks) and may carry a commit record left beside the file
// (read before the file is opened); the rest is the data file. Any file must
// open; the record count is its whole records; the window fills at the
// start, at the end and past it, and every item of it reads; a record read
// and written back unchanged changes nothing but its CR LF; a new record is
// added behind the whole records with the bytes that are no whole record
// kept at the end.
#include <memory>

#include "FuzzSupport.h"
#include "app/Program.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"

namespace {
const char* kName = "datafile";
}

VOK_FUZZ_TARGET(data, size) {
  if (size < 2) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const int items = in[0] & 7;
  const bool journal = (in[0] & 8) != 0;
  in.remove_prefix(1);
  auto p = std::make_unique<vok::Program>();
  vok::RecordStore& s = p->store;
  s.layout.itemCount = items;
  for (int i = 0; i <= items; ++i) {
    const unsigned char b = in.empty() ? 0 : static_cast<unsigned char>(in[0]);
    if (!in.empty()) in.remove_prefix(1);
    s.layout.itemWidth[static_cast<size_t>(i)] = 1 + (b & 0x7F) * 2;
    s.layout.itemLR[static_cast<size_t>(i)] = (b & 0x80) ? QStringLiteral("R") : QStringLiteral("L");
  }
  s.layout.computeStarts();
  s.recClass = vok::recClassFor(s.layout.totalWidth());
  s.recLen = 256 * s.recClass;
  const std::string path = fuzz::scratch() + "data.txt";
  if (journal && !in.empty()) {
    // A commit record: as many bytes as the next byte says.
    const size_t n = std::min<size_t>(static_cast<unsigned char>(in[0]), in.size() - 1);
    fuzz::writeFile(fuzz::scratch() + ".vokcommit-data.txt", in.substr(1, n));
    in.remove_prefix(1 + n);
  }
  fuzz::writeFile(path, in);
  s.dataPath = QString::fromStdString(path);
  vok::recoverRewrite(s.dataPath);
  // The commit record may have put another file in place.
  const std::string bytes = fuzz::readFile(path);
  if (!vok::openDataFileSteps(*p)) fuzz::fail(kName, "a data file did not open");
  const int64_t len = s.recLen;
  const int64_t count = s.recordCount();
  if (count != static_cast<int64_t>(bytes.size()) / len) fuzz::fail(kName, "record count");

  for (int64_t at : {int64_t{1}, count, count + 1}) {
    vok::loadWIN(*p, at);
    for (int k = 1; k <= s.winSize; ++k)
      for (int i = 0; i <= items; ++i) (void)vok::itemText(*p, s.recBuf(k), i);
    vok::scrollWINup(*p);
  }

  if (count >= 1) {
    s.curREC = count;
    vok::loadWIN(*p, count);
    vok::saveREC(*p);
    std::string expect = bytes;
    expect[static_cast<size_t>(count * len - 2)] = '\r';
    expect[static_cast<size_t>(count * len - 1)] = '\n';
    if (fuzz::readFile(path) != expect) fuzz::fail(kName, "an unchanged record written back changed");
  }

  // A new record behind the last one; the partial tail moves behind it.
  const std::string before = fuzz::readFile(path);
  s.curREC = count + 1;
  vok::loadWIN(*p, count + 1);
  vok::storeItemBytes(*p, s.curRow(), 0, "N");
  vok::saveREC(*p);
  const std::string after = fuzz::readFile(path);
  const size_t whole = static_cast<size_t>(count * len);
  if (after.size() != before.size() + static_cast<size_t>(len) || after.compare(0, whole, before, 0, whole) != 0 ||
      after.compare(whole + static_cast<size_t>(len), std::string::npos, before, whole, std::string::npos) != 0)
    fuzz::fail(kName, "the new record or the partial tail");
  if (s.recordCount() != count + 1) fuzz::fail(kName, "count after the new record");
  return 0;
}
